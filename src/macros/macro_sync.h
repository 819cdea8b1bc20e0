#pragma once
// Keeping the macro store in step with the macros found in key assignments. A key assignment
// carries its own copy of the macro record; names link it to the store. Both functions reload the
// store from its file first, save it when they add a macro and ask the editor to refresh.

#include "macros/key_function_record.h"
#include "macros/macro_store.h"

namespace vt::macros {

// For a key record of kind macro with at least one item, as kept in a profile. Makes sure the
// store has a macro of the record's name with the record's items:
// - no macro has the name: the record is added under it;
// - the macro of that name has the same items: nothing changes;
// - otherwise the names name#1 .. name#100 (name cut to fit 15 characters) are tried: a free one
//   adds the record under it, one that names the first macro with the same items (from the
//   same-named macro on) is reused. Either way the key record takes that name.
// An added macro gets the record's name and editor settings. Returns true when the key record's
// name changed.
bool EnsureStoreHasMacro(MacroStore& store, KeyFunctionRecord& record);

// For a key record of kind macro with at least one item whose block was read back from the
// device, which keeps no names. Resets the record's name and editor settings (playback mode and
// repeat count from the block), then names it after the first store macro with the same items,
// or else names it "[%05d]" with the first free number 0..99 and adds it to the store (unless the
// store is full). Returns true when the record was given a name.
bool AdoptDeviceMacro(MacroStore& store, KeyFunctionRecord& record);

}  // namespace vt::macros
