/*
 * Turns element names into numbers: MainSkinClick looks a clicked element's name up in these
 * arrays and acts on the position it finds. The order is therefore part of the meaning. "Apply"
 * stands at position 3 and commits without closing, while "Ok" at 2 commits and closes; a name
 * inserted in the middle would shift every later case of that switch.
 */
#pragma once
// Names of the main skin's elements that more than one part of the main window knows.

#include <array>
#include <string_view>

namespace vt {

// The elements the click handler knows, in the order of its action index.
inline constexpr std::array<std::string_view, 17> kMainElements = {"Min",
                                                                   "Exit",
                                                                   "Ok",
                                                                   "Apply",
                                                                   "Cancel",
                                                                   "Help",
                                                                   "Web1",
                                                                   "Page Pos",
                                                                   "Language",
                                                                   "Prev Device Page",
                                                                   "Next Device Page",
                                                                   "Profile Select",
                                                                   "Profile Management",
                                                                   "Profile Management-1",
                                                                   "Update Tool",
                                                                   "Device Select Popup",
                                                                   "RESET DEFAULT"};
// The position is the page index given to ShowPage, so "Page3" opens page 2. MainWindow's
// pageButtons_ array also has four entries.
inline constexpr std::array<std::string_view, 4> kPageTabs = {"Page1", "Page2", "Page3", "Page4"};
// Positions count from 0 here too: a click on "Macro Group2" calls SetMacroGroup(1) on the current
// device.
inline constexpr std::array<std::string_view, 3> kMacroGroups = {"Macro Group1", "Macro Group2",
                                                                 "Macro Group3"};

}  // namespace vt
