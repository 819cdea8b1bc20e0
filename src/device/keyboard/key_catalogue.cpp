/*
 * Keeps the key-function menu as one constant table and answers questions about it by name. Parent
 * names turn the flat list into a two-level menu, so a reader can build it in a single pass from
 * top to bottom. A separate short list says which functions need parameters. The data is static
 * and constant, so the pointers and the span handed out stay valid for the whole run.
 */
#include "device/keyboard/key_catalogue.h"

#include <algorithm>
#include <array>

namespace vt {
namespace {

// New rows belong inside their parent's run, since position is menu order. The caption row is
// stored because position does not give it: Cut has 37 and stands before Copy with 36. Visibility
// is set per row and not inherited: Profile is hidden while ProfileCycle under it is marked
// visible.
constexpr CatalogueItem kCatalogue[] = {
    {"Macro", "", true, 7},
    {"MacroManagement", "Macro", true, 54},
    {"MacroSelect", "Macro", true, 55},
    {"MultiMedia", "", true, 8},
    {"MediaCenter", "MultiMedia", true, 22},
    {"PreviousTrack", "MultiMedia", true, 23},
    {"NextTrack", "MultiMedia", true, 24},
    {"PlayPause", "MultiMedia", true, 25},
    {"Stop", "MultiMedia", true, 26},
    {"Mute", "MultiMedia", true, 27},
    {"VolInc", "MultiMedia", true, 28},
    {"VolDec", "MultiMedia", true, 29},
    {"Profile", "", false, 72},
    {"ProfileCycle", "Profile", true, 73},
    {"ProfileUp", "Profile", true, 74},
    {"ProfileDown", "Profile", true, 75},
    {"Dpi", "", true, 9},
    {"DpiCycle", "Dpi", true, 30},
    {"DpiInc", "Dpi", true, 31},
    {"DpiDec", "Dpi", true, 32},
    {"DpiShift", "Dpi", true, 173},
    {"ReportRate", "", false, 10},
    {"ReportRateCycle", "ReportRate", true, 33},
    {"ReportRateInc", "ReportRate", true, 34},
    {"ReportRateDec", "ReportRate", true, 35},
    {"Window", "", true, 12},
    {"Calculator", "Window", true, 63},
    {"Email", "Window", true, 64},
    {"Favorites", "Window", true, 65},
    {"WebForward", "Window", true, 66},
    {"WebBackward", "Window", true, 67},
    {"WebStop", "Window", true, 68},
    {"MyComputer", "Window", true, 46},
    {"WebRefresh", "Window", true, 69},
    {"ACHome", "Window", true, 47},
    {"WebSearch", "Window", true, 70},
    {"Desktop", "Window", true, 52},
    {"Execute", "Window", false, 53},
    {"CloseWindow", "Window", false, 48},
    {"Max", "Window", false, 50},
    {"Min", "Window", false, 51},
    {"Editor", "", true, 11},
    {"Cut", "Editor", true, 37},
    {"Copy", "Editor", true, 36},
    {"Paste", "Editor", true, 40},
    {"Cancel", "Editor", true, 45},
    {"Repeat", "Editor", false, 42},
    {"SelectAll", "Editor", true, 44},
    {"Search", "Editor", true, 49},
    {"New", "Editor", true, 38},
    {"Save", "Editor", true, 43},
    {"Open", "Editor", true, 39},
    {"Print", "Editor", false, 41},
    {"MouseBtnLeft", "", true, 13},
    {"MouseBtnRight", "", true, 14},
    {"MouseBtnMid", "", true, 15},
    {"MouseBtn4B", "", true, 20},
    {"MouseBtn5F", "", true, 21},
    {"MouseBtnLDBClick", "", true, 16},
    {"FireButton", "", true, 61},
    {"KeyboardRepeat", "", false, 17},
    {"MouseBtnRepeat", "", false, 18},
    {"HotKey", "", true, 19},
    {"ScrollUp", "", false, 59},
    {"ScrollDown", "", false, 60},
    {"TiltLeft", "", false, 57},
    {"TiltRight", "", false, 58},
    {"AssignLaunch", "", false, 76},
    {"WindowsKey", "", true, 62},
    {"Shift", "", false, 56},
    {"OpenDriver", "", false, 71},
    {"SmartKey", "", true, 78},
    {"LightEffect", "", true, 197},
    {"MacroGroupSwitch", "", true, 174},
    {"KeyDisabled", "", true, 77},
};

constexpr std::array<std::string_view, 6> kWithParameters = {
    "HotKey", "MouseBtnRepeat", "KeyboardRepeat", "MacroManagement", "MacroSelect", "SmartKey"};

}  // namespace

std::span<const CatalogueItem> KeyFunctionCatalogue() {
    return kCatalogue;
}

// Compares exactly, case included, from the top, so a repeated name would only ever find its first
// row.
const CatalogueItem* FindCatalogueItem(std::string_view name) {
    const auto* found = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                     [name](const CatalogueItem& c) { return c.name == name; });
    // The end pointer addresses no item, so a miss becomes null here and callers must test for it.
    return found == std::end(kCatalogue) ? nullptr : found;
}

// An unknown name gives false, the same answer as a known function without parameters, so this
// cannot tell whether a name exists.
bool KeyFunctionTakesParameters(std::string_view name) {
    return std::find(kWithParameters.begin(), kWithParameters.end(), name) != kWithParameters.end();
}

}  // namespace vt
