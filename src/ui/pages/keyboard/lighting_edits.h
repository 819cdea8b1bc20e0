#pragma once
// The lighting fields of a keyboard profile as the lighting page reads and edits them (the mode
// fields in device/keyboard/lighting_fields.h), the custom colours and their selection per mode.

#include <cstdint>
#include <span>

#include "device/keyboard/lighting_fields.h"
#include "device/keyboard/lighting_record.h"
#include "device/profiles/profile_records.h"

namespace vt {

class KeyboardDevice;

namespace lighting {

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
