/*
 * These tables tie the skin's element names to the numbers the dialog works with. A click is
 * turned into a table index, and that index is used directly as page, standard cell, channel, user
 * cell or direction button; when the page is refreshed, the same index leads back to the name.
 * Reordering an indexed table therefore changes what a click stores.
 */
#pragma once
// The elements of the colour dialog's skin and the colours of its standard cells.

#include <array>
#include <cstdint>
#include <string_view>

namespace vt::colour_dialog {

inline constexpr std::array<std::string_view, 2> kPageRadios = {"standard color", "custom color"};
// The index is what standardIndex holds: three rows of eight and one of five, so "[2][3]" is 2 * 8
// + 3 = 19. kStandardColours runs in the same order and must keep the same length.
inline constexpr std::array<std::string_view, 29> kStandardCells = {
    "[0][0]", "[0][1]", "[0][2]", "[0][3]", "[0][4]", "[0][5]", "[0][6]", "[0][7]",
    "[1][0]", "[1][1]", "[1][2]", "[1][3]", "[1][4]", "[1][5]", "[1][6]", "[1][7]",
    "[2][0]", "[2][1]", "[2][2]", "[2][3]", "[2][4]", "[2][5]", "[2][6]", "[2][7]",
    "[3][0]", "[3][1]", "[3][2]", "[3][3]", "[3][4]"};
// What the cells show (0x00BBGGRR); the colour an index stands for belongs to the device.
inline constexpr std::array<std::uint32_t, 29> kStandardColours = {
    0x0000FF, 0x0040FF, 0x007FFF, 0x00BFFF, 0x00FFFF, 0x00FFBF, 0x00FF7F, 0x00FF00,
    0x40FF00, 0x7FFF00, 0xBFFF00, 0xFFFF00, 0xFFBF00, 0xFF7F00, 0xFF4000, 0xFF0000,
    0xFF0040, 0xFF007F, 0xFF00BF, 0xFF00FF, 0xBF00FF, 0x7F00FF, 0x4000FF, 0x7F7FFF,
    0x7FFF7F, 0xFF7F7F, 0xFFFFFF, 0xC0C0C0, 0x808080};
// The order follows the bytes of 0x00BBGGRR from the lowest up, because the index times 8 is the
// shift. The caption and edit tables keep the same order.
inline constexpr std::array<std::string_view, 3> kChannelBars = {"red", "green", "blue"};
inline constexpr std::array<std::string_view, 3> kChannelCaptions = {"red_caption", "green_caption",
                                                                     "blue_caption"};
inline constexpr std::array<std::string_view, 3> kChannelEdits = {"red_edit", "green_edit",
                                                                  "blue_edit"};
// ShowUserCells indexes this table up to UserColours::kVisible, so the two counts have to agree.
inline constexpr std::array<std::string_view, 9> kUserCells = {"UserDef1", "UserDef2", "UserDef3",
                                                               "UserDef4", "UserDef5", "UserDef6",
                                                               "UserDef7", "UserDef8", "UserDef9"};
// Right must stay first: the click handler combines this index with the vertical flag.
inline constexpr std::array<std::string_view, 2> kDirections = {"Direction Right",
                                                                "Direction Left"};
inline constexpr std::string_view kDirectionArea = "Direction Area";
inline constexpr std::string_view kCurrentColour = "current color";
inline constexpr std::string_view kRgbText = "rgb_edit";
inline constexpr std::string_view kAppend = "AppendToUser";
inline constexpr std::string_view kSpeedBar = "Light Speed TrackBar";
inline constexpr std::string_view kBrightBar = "Light Bright TrackBar";
inline constexpr std::string_view kPlayTimeBox = "Play Time UpDownBox";
inline constexpr std::string_view kPlayTimeEdit = "Play Time Edit";
inline constexpr std::array<std::string_view, 4> kPlayTimeRow = {
    "Play Time Caption", "Play Time UpDownBox", "Play Time Edit", "Play Time Caption1"};
// Alternative names for one button. Only whether a name is found counts, so the order is free here
// and in kCancelNames.
inline constexpr std::array<std::string_view, 3> kOkNames = {"BUTTON_OK", "OK", "Ok"};
inline constexpr std::array<std::string_view, 5> kCancelNames = {"BUTTON_CANCEL", "Cancel",
                                                                 "Cancle", "Exit", "BUTTON_EXIT"};

}  // namespace vt::colour_dialog
