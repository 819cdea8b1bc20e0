/*
 * Reads and edits the lighting fields of a keyboard profile and colours single keys on the device.
 * A mode or stored selection out of range falls back to entry 0, so the profile's arrays are not
 * read past their ends.
 */
#include "ui/pages/keyboard/lighting_edits.h"

#include "device/keyboard/keyboard_device.h"

namespace vt::lighting {
namespace {

std::size_t ModeIndex(int mode) {
    return static_cast<std::size_t>(mode >= 0 && mode < keyboard::kModeCount ? mode : 0);
}

}  // namespace

bool SpeedOffered(int effect, bool random) {
    return effect == keyboard::kLightenedEffect ? random : effect != keyboard::kCustomiseEffect;
}

int SelectedColourIndex(const profiles::KeyboardProfile& profile, int mode) {
    const int index = profile.selectedColour[ModeIndex(mode)];
    return index >= 0 && index < profiles::KeyboardProfile::kCustomColourCount ? index : 0;
}

std::int32_t& SelectedColour(profiles::KeyboardProfile& profile, int mode) {
    return profile.customColours[ModeIndex(mode)]
                                [static_cast<std::size_t>(SelectedColourIndex(profile, mode))];
}

bool ColourKeys(KeyboardDevice& keyboard, int mode, std::span<const int> keys,
                std::int32_t colour) {
    bool changed = false;
    for (const int key : keys) {
        // The colour and flags are compared with what the device object holds after the write, so
        // giving a key the colour it already has does not by itself count as a change.
        const std::int32_t before = keyboard.KeyColour(mode, key, false);
        const std::uint8_t flags = keyboard.IndicatorFlags();
        keyboard.SetKeyColour(mode, key, colour);
        changed = changed || keyboard.KeyColour(mode, key, false) != before ||
                  keyboard.IndicatorFlags() != flags;
    }
    return changed;
}

}  // namespace vt::lighting
