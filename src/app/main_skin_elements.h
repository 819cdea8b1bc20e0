#pragma once
// Names of the main skin's elements that more than one part of the main window knows.

#include <array>
#include <string_view>

namespace vt {

inline constexpr std::array<std::string_view, 4> kPageTabs = {"Page1", "Page2", "Page3", "Page4"};
inline constexpr std::array<std::string_view, 3> kMacroGroups = {"Macro Group1", "Macro Group2",
                                                                 "Macro Group3"};

}  // namespace vt
