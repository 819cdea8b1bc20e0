/*
 * Ties the macro copy in a key record to an entry in the store. EnsureStoreHasMacro goes by the
 * record's name first and compares items second, while AdoptDeviceMacro has no name to go on and
 * starts from the items. Both turn away empty or non-macro records before the store is reloaded,
 * and both may change the record they are given.
 */
#include "macros/macro_sync.h"

#include "macros/block_builder.h"
#include "macros/macro_names.h"

namespace vt::macros {

namespace {

bool IsStoredMacro(const KeyFunctionRecord& record) {
    return record.block.Kind() == FunctionKind::Macro && record.block.itemCount != 0;
}

// Adds `record` under `name` with the record's own name and editor settings, and saves.
void AddAsCopy(MacroStore& store, KeyFunctionRecord& record, std::u16string_view name) {
    const int slot = store.AddFromRecord(name, record);
    // On a failed add the record keeps its name, and nothing is saved or refreshed.
    if (slot < 0) return;
    // The name is taken from the slot before the head is copied back into it, so both end up with
    // the name as the store holds it.
    record.name = store.Slot(slot).name;
    store.CopyHeadToSlot(slot, record);
    store.SaveStore();
    store.RequestEditorRefresh();
}

}  // namespace

bool EnsureStoreHasMacro(MacroStore& store, KeyFunctionRecord& record) {
    if (!IsStoredMacro(record)) return false;
    store.LoadStore();
    const std::u16string base = record.Name();
    const int named = store.FindByName(base);
    if (named < 0) {
        AddAsCopy(store, record, base);
        return record.Name() != base;
    }
    // The search starts at the same-named slot, so equal items there are found before a twin in a
    // later slot.
    const int match = store.FindByContent(record.block, named);
    if (match == named) return false;
    for (int n = 1; n <= kMaxMacros; ++n) {
        const std::u16string candidate = NumberedCopyName(base, n);
        const int holder = store.FindByName(candidate);
        if (holder < 0) {
            AddAsCopy(store, record, candidate);
            break;
        }
        // Without a macro of the same items, match is negative and cannot equal a holder, so the
        // loop goes on: with "Jump" and "Jump#1" taken by other macros, the record becomes
        // "Jump#2".
        if (holder == match) {
            record.name = store.Slot(match).name;
            break;
        }
    }
    return record.Name() != base;
}

bool AdoptDeviceMacro(MacroStore& store, KeyFunctionRecord& record) {
    if (!IsStoredMacro(record)) return false;
    store.LoadStore();
    const FunctionBlock& block = record.block;
    record.name = {};
    EditorSettings& s = record.settings;
    s.recordFlags = kRecordDelays | kRecordAfter;
    s.fixedDelay = 20;
    // A count of 0 shows as 1 in the settings but selects UntilReleased below, unless the
    // until-pressed bit is set, which wins over any count.
    s.repeatTimes = block.repeatCount != 0 ? block.repeatCount : 1;
    if (block.kind & FunctionBlock::kRepeatUntilPressedBit) {
        SetPlaybackMode(s, PlaybackMode::UntilPressed);
    } else {
        SetPlaybackMode(s,
                        block.repeatCount != 0 ? PlaybackMode::Times : PlaybackMode::UntilReleased);
    }

    bool named = false;
    const int match = store.FindByContent(block, 0);
    if (match >= 0) {
        record.name = store.Slot(match).name;
        named = true;
    } else {
        for (int j = 0; j < kMaxMacros; ++j) {
            const std::u16string candidate = DeviceMacroName(j);
            if (store.FindByName(candidate) >= 0) continue;
            // Named before the add, so a full store still leaves the record with a name.
            record.SetName(candidate);
            named = true;
            if (store.AddFromRecord(candidate, record) >= 0) store.SaveStore();
            break;
        }
    }
    store.RequestEditorRefresh();
    return named;
}

}  // namespace vt::macros
