/*
 * Resolves a mode to its record in two steps: the effect byte in the header picks one entry of the
 * mode's row in effects, so changing that byte switches which record is edited.
 */
#include "device/keyboard/lighting_fields.h"

namespace vt::lighting {
namespace {

std::size_t ModeIndex(int mode) {
    return static_cast<std::size_t>(mode >= 0 && mode < keyboard::kModeCount ? mode : 0);
}

}  // namespace

int ModeEffect(const profiles::KeyboardProfile& profile, int mode) {
    // The remainder keeps any stored byte usable as an index: 12 reads as effect 2.
    return keyboard::ReadModeRecord(profile.header, static_cast<int>(ModeIndex(mode))).effect %
           keyboard::kEffectCount;
}

void SetModeEffect(profiles::KeyboardProfile& profile, int mode, int effect) {
    // Offset 3 skips red, green and blue; mode 2 writes at kHeaderModeRecords + 25.
    profile.header[keyboard::ModeRecordOffset(static_cast<int>(ModeIndex(mode))) + 3] =
        static_cast<std::uint8_t>(effect);
}

keyboard::LightingRecord& EffectRecord(profiles::KeyboardProfile& profile, int mode) {
    return profile.effects[ModeIndex(mode)][static_cast<std::size_t>(ModeEffect(profile, mode))];
}

const keyboard::LightingRecord& EffectRecord(const profiles::KeyboardProfile& profile, int mode) {
    return profile.effects[ModeIndex(mode)][static_cast<std::size_t>(ModeEffect(profile, mode))];
}

}  // namespace vt::lighting
