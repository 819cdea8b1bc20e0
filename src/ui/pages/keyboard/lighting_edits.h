#pragma once
// The lighting fields of a keyboard profile as the lighting page reads and edits them: a mode's
// effect lives in the header's mode record, everything else in the per-effect record of the
// mode's current effect; the custom colours and their selection per mode.

#include <cstdint>
#include <span>

#include "device/keyboard/lighting_record.h"
#include "device/profiles/profile_records.h"

namespace vt {

class KeyboardDevice;

namespace lighting {

// Effect 0..9 of mode 0..4.
int ModeEffect(const profiles::KeyboardProfile& profile, int mode);
// Changes only the effect byte of the mode's header record.
void SetModeEffect(profiles::KeyboardProfile& profile, int mode, int effect);
// The record the edits of mode `mode` change: the one of its current effect.
keyboard::LightingRecord& EffectRecord(profiles::KeyboardProfile& profile, int mode);
const keyboard::LightingRecord& EffectRecord(const profiles::KeyboardProfile& profile, int mode);

// Whether the speed can be chosen for an effect (Lightened only with random colour, never for
// per-key colours).
bool SpeedOffered(int effect, bool random);

// The selected custom colour's index 0..8 (a stored value out of range reads as 0).
int SelectedColourIndex(const profiles::KeyboardProfile& profile, int mode);
std::int32_t& SelectedColour(profiles::KeyboardProfile& profile, int mode);

// Gives `keys` of mode `mode` the colour; true when any key's colour or indicator flag changed
// (only then does the map need an upload).
bool ColourKeys(KeyboardDevice& keyboard, int mode, std::span<const int> keys, std::int32_t colour);

}  // namespace lighting
}  // namespace vt
