/*
 * Holds the table of layout skin files, whose order must match the layout numbers, since
 * BuildLayout picks a file by that index alone.
 */
#include "ui/pages/keyboard/lighting_names.h"

namespace vt::lighting {

const std::array<std::string_view, kLayoutCount> kLayoutSkinFiles = {
    "HVK205/skin_keyboard.ini",     "HVK205/skin_keyboard_UK.ini",  "HVK205/skin_keyboard_FRA.ini",
    "HVK205/skin_keyboard_GER.ini", "HVK205/skin_keyboard_ITA.ini", "HVK205/skin_keyboard_SPA.ini",
    "HVK205/skin_keyboard_US1.ini"};

}  // namespace vt::lighting
