#pragma once
// Element names of the keyboard's lighting page and of its layout skins, the language rows of the
// effect names and the display levels of the key colours.

#include <array>
#include <string_view>

#include "device/keyboard/key_elements.h"

namespace vt::lighting {

inline constexpr int kKeyCount = keyboard::kKeyElementCount;
inline constexpr int kLayoutCount = 7;

// The key elements of every layout skin; an element's index is its entry in the key-to-LED table.
inline constexpr const auto& kKeyNames = keyboard::kKeyElementNames;
// Num Lock, Caps Lock, Scroll Lock, Windows lock: the order of the state LED colours.
inline constexpr std::array<std::string_view, 4> kStateLedNames = {
    "STATE_LED_NUM_LOCK", "STATE_LED_CAPS_LOCK", "STATE_LED_SCROLL_LOCK", "STATE_LED_WIN_LOCK"};
inline constexpr std::string_view kEnterKey = "KEY_ENTER";
inline constexpr std::string_view kEnterExtension = "KEY_ENTER_EXT";
inline constexpr std::string_view kLightModeKey = "KEY_LIGHT_MODE";

// Layout skins by layout index (US, UK, FRA, GER, ITA, SPA, US1).
extern const std::array<std::string_view, kLayoutCount> kLayoutSkinFiles;
inline constexpr std::string_view kPageSkinFile = "HVK205/skin_lighting.ini";

inline constexpr std::string_view kKeyboardPosition = "Keyboard Posi";
inline constexpr std::array<std::string_view, 5> kModes = {"Mode1", "Mode2", "Mode3", "Mode4",
                                                           "Mode5"};
inline constexpr std::array<std::string_view, 5> kModeCaptions = {
    "Mode1 Caption", "Mode2 Caption", "Mode3 Caption", "Mode4 Caption", "Mode5 Caption"};
inline constexpr std::array<std::string_view, 5> kModeEffectSelectors = {
    "Mode1 Mode Sel", "Mode2 Mode Sel", "Mode3 Mode Sel", "Mode4 Mode Sel", "Mode5 Mode Sel"};
inline constexpr std::array<std::string_view, 5> kModeEffectCaptions = {
    "Mode1 Mode Caption", "Mode2 Mode Caption", "Mode3 Mode Caption", "Mode4 Mode Caption",
    "Mode5 Mode Caption"};
inline constexpr std::array<std::string_view, 5> kModeColours = {
    "Mode1 Color", "Mode2 Color", "Mode3 Color", "Mode4 Color", "Mode5 Color"};
// By speed value: 0 fast, 1 middle, 2 slow.
inline constexpr std::array<std::string_view, 3> kSpeeds = {"Speed3", "Speed2", "Speed1"};
inline constexpr std::array<std::string_view, 3> kSpeedCaptions = {
    "Speed3 Caption", "Speed2 Caption", "Speed1 Caption"};
inline constexpr std::array<int, 3> kSpeedRows = {111, 110, 109};  // FAST, MIDDLE, SLOW
// By brightness value 0..3.
inline constexpr std::array<std::string_view, 4> kBrightnesses = {"Brightness1", "Brightness2",
                                                                  "Brightness3", "Brightness4"};
inline constexpr std::array<std::string_view, 4> kBrightnessCaptions = {
    "Brightness1 Caption", "Brightness2 Caption", "Brightness3 Caption", "Brightness4 Caption"};
inline constexpr std::array<int, 4> kBrightnessRows = {112, 113, 114, 115};
// The nine custom colours; the first eight can be selected, the ninth switches keys off.
inline constexpr std::array<std::string_view, 9> kCustomColours = {
    "Custom Color1", "Custom Color2", "Custom Color3", "Custom Color4", "Custom Color5",
    "Custom Color6", "Custom Color7", "Custom Color8", "Custom Color9"};
inline constexpr std::array<std::string_view, 3> kTrackBars = {"Track Bar R", "Track Bar G",
                                                               "Track Bar B"};
inline constexpr std::array<std::string_view, 3> kEdits = {"Edit R", "Edit G", "Edit B"};
// The letters left of the three colour track bars (in every language).
inline constexpr std::array<std::string_view, 3> kTrackBarCaptions = {"Caption R", "Caption G",
                                                                      "Caption B"};
inline constexpr std::string_view kColourPanel = "Color Panel";
inline constexpr std::string_view kColourPanelTrackBar = "Color Panel TrackBar";

inline constexpr std::array<std::string_view, 3> kSectionCaptions = {
    "Mode Caption", "Speed Caption", "Brightness Caption"};
inline constexpr std::array<int, 3> kSectionRows = {139, 118, 145};  // MODE, PULSATION, STEP

// Language rows of the effect names 0..9.
inline constexpr std::array<int, 10> kEffectRows = {227, 228, 106, 244, 243,
                                                    142, 294, 229, 242, 295};

// The level (tint strength) the key colours are drawn at for a brightness 0..3.
inline constexpr int DisplayLevel(int brightness) {
    constexpr std::array<int, 4> levels = {60, 60, 80, 100};
    return levels[static_cast<std::size_t>(brightness < 0 ? 0 : brightness > 3 ? 3 : brightness)];
}

}  // namespace vt::lighting
