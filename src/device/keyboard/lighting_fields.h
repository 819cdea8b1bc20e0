#pragma once
// Where a keyboard profile keeps a lighting mode's fields: the mode's effect lives in the
// header's mode record, everything else in the per-effect record of the mode's current effect.
// A mode outside 0..4 reads as mode 0.

#include "device/keyboard/lighting_record.h"
#include "device/profiles/profile_records.h"

namespace vt::lighting {

// Effect 0..9 of mode 0..4.
int ModeEffect(const profiles::KeyboardProfile& profile, int mode);
// Changes only the effect byte of the mode's header record.
void SetModeEffect(profiles::KeyboardProfile& profile, int mode, int effect);
// The record the edits of mode `mode` change: the one of its current effect.
keyboard::LightingRecord& EffectRecord(profiles::KeyboardProfile& profile, int mode);
const keyboard::LightingRecord& EffectRecord(const profiles::KeyboardProfile& profile, int mode);

}  // namespace vt::lighting
