/*
 * Keeps the stored records, their list of names and the record being edited in step. Edits usually
 * go into the current record first and are then copied to a slot, while renames and head copies
 * change the slot directly; the name list is updated with the slot before namesChanged fires.
 * Changes stay in memory until SaveStore is called, which only LoadStore does by itself, after a
 * rejected file.
 */
#include "macros/macro_store.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "macros/block_builder.h"
#include "macros/macro_names.h"
#include "platform/atomic_file.h"
#include "platform/file_notice.h"

namespace vt::macros {

MacroStore::MacroStore(std::filesystem::path file) : file_(std::move(file)) {}

void MacroStore::LoadStore() {
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadWholeFile(file_, kStoreFileSize, bytes);
    // 0 means readable, so an unreadable file without an error code is given EIO.
    readError_ = read.status == ReadStatus::Unreadable ? (read.error != 0 ? read.error : EIO) : 0;
    if (Unreadable()) ReportUnreadableFile(file_, readError_);
    // An unreadable file also ends up here, and SaveStore then refuses to write. That depends on
    // readError_ being set first.
    if (!LoadFromBytes(bytes)) SaveStore();
}

bool MacroStore::LoadFromBytes(std::span<const std::uint8_t> file) {
    auto parsed = ParseStoreFile(file);
    const bool valid = parsed.has_value();
    image_ = valid ? *parsed : StoreImage{};
    names_.clear();
    for (int i = 0; i < Count(); ++i) {
        SlotRef(i).TerminateName();
        names_.push_back(SlotRef(i).Name());
    }
    selection_ = -1;
    NotifyNames();
    return valid;
}

bool MacroStore::SaveStore() const {
    if (Unreadable()) return false;
    // The folder error is dropped because the result of the write itself is what the caller gets.
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    return WriteFileAtomic(file_, EncodeStoreFile(image_));
}

int MacroStore::FindByName(std::u16string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        // Stored names have at most 15 characters, so a longer `name` never matches.
        if (Slot(i).Name() == name) return i;
    }
    return -1;
}

int MacroStore::FindByContent(const FunctionBlock& block, int from) const {
    for (int i = std::max(from, 0); i < Count(); ++i) {
        if (Slot(i).block.SameContent(block)) return i;
    }
    return -1;
}

int MacroStore::AddMacro(std::u16string_view name) {
    if (Count() >= kMaxMacros) return -1;
    // Comes after the capacity check, so a full store leaves the current record alone. The
    // selection does not move: until the caller selects the new slot, CommitMacro still writes to
    // the old one.
    current_ = DefaultRecord();
    current_.SetName(name);
    const int slot = AppendSlot(current_);
    if (events_.nameEditText) events_.nameEditText(current_.Name());
    return slot;
}

int MacroStore::AddFromRecord(std::u16string_view name, const KeyFunctionRecord& record) {
    if (Count() >= kMaxMacros) return -1;
    // Starting from the defaults leaves the source's editor settings behind; the current record is
    // not touched.
    KeyFunctionRecord added = DefaultRecord();
    added.block = record.block;
    added.SetName(name);
    return AppendSlot(added);
}

bool MacroStore::StoreCurrent(int slot) {
    if (!ValidSlot(slot)) return false;
    SlotRef(slot) = current_;
    names_[static_cast<std::size_t>(slot)] = current_.Name();
    NotifyNames();
    return true;
}

bool MacroStore::SetNameAndStore(int slot, std::u16string_view name) {
    if (!ValidSlot(slot) || name.empty()) return false;
    current_.SetName(name);
    return StoreCurrent(slot);
}

bool MacroStore::RenameSlot(int slot, std::u16string_view name, bool alsoCurrent) {
    if (!ValidSlot(slot)) return false;
    KeyFunctionRecord& target = SlotRef(slot);
    target.SetName(name);
    // Taken from the record rather than from `name`, because SetName may have cut it.
    names_[static_cast<std::size_t>(slot)] = target.Name();
    if (alsoCurrent) current_.name = target.name;
    NotifyNames();
    return true;
}

bool MacroStore::CopyHeadToSlot(int slot, const KeyFunctionRecord& record) {
    if (!ValidSlot(slot)) return false;
    KeyFunctionRecord& target = SlotRef(slot);
    target.name = record.name;
    target.settings = record.settings;
    names_[static_cast<std::size_t>(slot)] = target.Name();
    NotifyNames();
    return true;
}

bool MacroStore::DeleteMacro(int slot) {
    if (!ValidSlot(slot)) return false;
    names_.erase(names_.begin() + slot);
    auto& records = image_.records;
    // Needs the old count, so the decrement comes after it. Deleting slot 1 of 5 moves records
    // 2..4 to 1..3.
    std::move(records.begin() + slot + 1, records.begin() + Count(), records.begin() + slot);
    --image_.count;
    NotifyNames();
    // With slot 4 of 5 selected, any deletion selects 3; deleting the only macro gives -1 and so
    // the default record.
    SelectMacro(std::min(selection_, Count() - 1));
    return true;
}

int MacroStore::GiveDefaultNames(bool all) {
    int named = 0;
    // Shared by all entries, so the search goes on from the last number given: with 1 and 3 taken,
    // two unnamed macros get 2 and 4.
    int n = 1;
    for (int i = 0; i < Count(); ++i) {
        if ((!all && i != selection_) || !Slot(i).Name().empty()) continue;
        while (n <= kMaxMacros && FindByName(NewMacroName(n)) >= 0) ++n;
        if (n > kMaxMacros) break;
        RenameSlot(i, NewMacroName(n++), i == selection_);
        ++named;
    }
    if (named > 0) SelectMacro(selection_);
    return named;
}

void MacroStore::SelectMacro(int slot) {
    selection_ = ValidSlot(slot) ? slot : -1;
    if (selection_ >= 0) {
        // The editor's settings outlive a change of macro, so a later StoreCurrent writes these
        // into the slot, replacing the macro's own.
        const EditorSettings keep = current_.settings;
        current_ = Slot(selection_);
        current_.settings = keep;
    } else {
        current_ = DefaultRecord();
    }
    if (events_.currentChanged) events_.currentChanged();
}

bool MacroStore::CommitMacro(std::span<const MacroItem> items, std::optional<int> repeatEdit) {
    if (selection_ < 0) return false;
    // Works on a copy, so a refused build leaves both the current record and the slot unchanged.
    KeyFunctionRecord next = current_;
    // Clamped before narrowing to a byte: 0 becomes 1, and 300 becomes 255 instead of wrapping to
    // 44.
    next.settings.repeatTimes =
        static_cast<std::uint8_t>(std::clamp(repeatEdit.value_or(1), 1, 255));
    if (!BuildMacroBlock(next, items)) return false;
    current_ = next;
    return StoreCurrent(selection_);
}

void MacroStore::RequestEditorRefresh() {
    ++pendingRefreshes_;
    if (events_.refreshRequested) events_.refreshRequested();
}

int MacroStore::TakeRefreshRequests() {
    // Reads and clears in one step: after three requests the first call returns 3 and the next 0.
    return std::exchange(pendingRefreshes_, 0);
}

int MacroStore::AppendSlot(const KeyFunctionRecord& record) {
    // The first free slot. Callers must have checked for room, as SlotRef does no range check.
    const int slot = Count();
    SlotRef(slot) = record;
    ++image_.count;
    names_.push_back(record.Name());
    NotifyNames();
    return slot;
}

void MacroStore::NotifyNames() const {
    if (events_.namesChanged) events_.namesChanged();
}

}  // namespace vt::macros
