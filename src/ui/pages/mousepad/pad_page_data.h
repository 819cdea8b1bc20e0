/*
 * Holds the tables that the mouse pad page's drawing and click code share: language rows for
 * effects and captions, and the names of skin elements. Elements are found by name, so these
 * strings must agree with the skin. In several lists the position carries meaning, because the
 * page code turns a clicked name into a number by its place there.
 */
#pragma once
// What the mouse pad's page knows about its settings block and its skin: the block's fields, the
// effects with their language rows, and the names of the page's elements.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "device/mousepad/mouse_pad_protocol.h"

namespace vt::pad_page {

// Block bytes.
using pad::kBrightness;
using pad::kColour;
using pad::kDirection;
using pad::kEffectCount;
using pad::kEffectMode;
using pad::kRgbMode;
using pad::kSpeed;

// Language rows of the effect names, by effect number.
inline constexpr std::array<int, kEffectCount> kEffectRows = {101, 102, 104, 105, 103, 236};

using pad::BlockColour;
using pad::EffectHasDirection;
using pad::SetBlockColour;

inline constexpr std::string_view kEffectSelect = "Light Effect Select";
inline constexpr std::string_view kSpeedBar = "Light Speed TrackBar";
inline constexpr std::string_view kBrightBar = "Light Bright TrackBar";
inline constexpr std::string_view kSingleMode = "Led Single Mode";
inline constexpr std::string_view kRgbModeButton = "Led RGB Mode";
inline constexpr std::string_view kResetSingle = "Reset Single Led Setup";
inline constexpr std::string_view kDirectionNormal = "Direction Normal";
inline constexpr std::string_view kDirectionInverse = "Direction Inverse";
inline constexpr std::array<std::string_view, 2> kModePair = {kSingleMode, kRgbModeButton};
// Besides forming a toggle group, the pair is enabled, disabled or unchecked as a whole, depending
// on whether the effect has a direction.
inline constexpr std::array<std::string_view, 2> kDirectionPair = {kDirectionNormal,
                                                                   kDirectionInverse};
// Swatch i shows and edits userColours[i] of the profile, so the order here is the stored order.
inline constexpr std::array<std::string_view, 9> kUserColours = {
    "UserDef1", "UserDef2", "UserDef3", "UserDef4", "UserDef5",
    "UserDef6", "UserDef7", "UserDef8", "UserDef9"};
// The index is the colour channel, with red in the lowest byte: 0x3366CC puts the bars at 204, 102
// and 51.
inline constexpr std::array<std::string_view, 3> kComponentBars = {"red", "green", "blue"};
// Runs in the same order as kComponentBars, so that edit and bar c show the same channel.
inline constexpr std::array<std::string_view, 3> kComponentEdits = {"red_edit", "green_edit",
                                                                    "blue_edit"};
inline constexpr std::string_view kColourField = "color_select";
inline constexpr std::string_view kColourBar = "color_select_bar";

struct Caption {
    std::string_view element;
    int row;
};
// The effect selector is not listed, because its text is the name of the current effect and not a
// fixed row.
inline constexpr std::array<Caption, 13> kCaptions = {{
    {"Light Effect Caption", 89},
    {"Light Speed Caption", 118},
    {"Light Speed Slow Caption", 109},
    {"Light Speed Fast Caption", 111},
    {"Light Bright Caption", 234},
    {"Light Bright Dim Caption", 116},
    {"Light Bright Bright Caption", 238},
    {"Led Setup Caption", 196},
    {"Led Single Mode Caption", 120},
    {"Led RGB Mode Caption", 121},
    {"Reset Single Led Setup Caption", 195},
    {"Direction Caption", 123},
    {kResetSingle, 128},
}};

}  // namespace vt::pad_page
