#pragma once
// MacroStore: the user's macro library (at most 100 macros, file `macro.ryn`) together with the
// editor state that works on it: the display list of names, the selected entry and the current
// record (the key function being edited).
//
// Index i of the display list is always slot i; the list holds the names of the first Count()
// slots. Slots from Count() on carry no macro (after a deletion the old last slot keeps a stale
// copy until it is overwritten; it is still written to the file).
//
// The editor window binds to it through Events: it redraws the list and the macro popup on
// namesChanged, reloads its controls from Current() on currentChanged, and carries out the editor
// refresh on refreshRequested (or, while hidden, on its next showing via TakeRefreshRequests).

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macros/key_function_record.h"
#include "macros/store_file.h"

namespace vt::macros {

class MacroStore {
  public:
    struct Events {
        std::function<void()> namesChanged{};    // the display list changed
        std::function<void()> currentChanged{};  // selection and current record were (re)loaded
        std::function<void(const std::u16string&)> nameEditText{};  // text for the name edit
        std::function<void()> refreshRequested{};  // synchronisation changed the store
    };

    // `file` is the store file, normally `macro.ryn` in the config folder. Nothing is read yet:
    // the store starts empty and is loaded by LoadStore.
    explicit MacroStore(std::filesystem::path file);

    void SetEvents(Events events) { events_ = std::move(events); }
    const std::filesystem::path& FilePath() const { return file_; }

    // Reads the file. A missing, short, long, over-full or damaged file gives an empty store,
    // which is written at once. A file that exists but cannot be read (its permissions, a folder
    // in its place) is someone else's: it is reported once, left as it is and never written
    // while it stays unreadable, and the store is empty in memory. The list is refilled (each
    // listed name's 16th unit forced to 0) and the selection cleared; the current record is kept.
    void LoadStore();
    // The last LoadStore found the file unreadable; ReadError() is then its errno, else 0.
    bool Unreadable() const { return readError_ != 0; }
    int ReadError() const { return readError_; }
    // The same from bytes already read; false when they were rejected (the store is then empty,
    // and nothing is written).
    bool LoadFromBytes(std::span<const std::uint8_t> file);
    // Writes the whole store with a new checksum, creating the folder when missing. False when it
    // could not be written or the file is unreadable (the store in memory is unaffected).
    bool SaveStore() const;

    int Count() const { return image_.count; }
    const std::vector<std::u16string>& Names() const { return names_; }
    const KeyFunctionRecord& Slot(int slot) const {
        return image_.records.at(static_cast<std::size_t>(slot));
    }
    const StoreImage& Image() const { return image_; }

    // The selected list entry, -1 for none.
    int Selection() const { return selection_; }
    KeyFunctionRecord& Current() { return current_; }
    const KeyFunctionRecord& Current() const { return current_; }

    // First slot with exactly this name (an empty name finds the first unnamed macro), or -1.
    int FindByName(std::u16string_view name) const;
    // First slot at or after `from` (negative counts as 0) with the same items as `block`, or -1.
    int FindByContent(const FunctionBlock& block, int from) const;

    // Appends a macro: the current record is reset to the default record, named `name` when that
    // is not empty, and stored in the new slot. -1 when the store is full.
    int AddMacro(std::u16string_view name);
    // Appends the default record with `record`'s block, named `name` (cut to 15). -1 when full.
    int AddFromRecord(std::u16string_view name, const KeyFunctionRecord& record);
    // Copies the current record into `slot` and its name into the list. False for a slot outside
    // the list.
    bool StoreCurrent(int slot);
    // Names the current record (at most 15 characters) and stores it into `slot`. Refused for a
    // slot outside the list or an empty name.
    bool SetNameAndStore(int slot, std::u16string_view name);
    // Renames `slot` (at most 15 characters), also the current record when `alsoCurrent`.
    bool RenameSlot(int slot, std::u16string_view name, bool alsoCurrent);
    // Gives `slot` the name and editor settings (bytes 0..45) of `record`.
    bool CopyHeadToSlot(int slot, const KeyFunctionRecord& record);
    // Removes `slot`; the later macros move down. The selection keeps its list position, moves to
    // the last entry when it would be past the end, and is none when the list is empty; the
    // selected macro is then loaded as current.
    bool DeleteMacro(int slot);
    // Names unnamed entries (every one when `all`, else only the selected one) "New-%05d" with the
    // first numbers 1..100 not in use; an entry for which every name is taken stays unnamed.
    // Returns how many were named; when any, the selection is reloaded.
    int GiveDefaultNames(bool all);
    // Selects `slot` (-1 or any invalid index: nothing) and loads it as current: the current record
    // takes the macro's name and block but keeps its own editor settings. With nothing selected
    // the current record is reset to the default record.
    void SelectMacro(int slot);
    // Writes the editor's event list into the current record (playback mode from its settings,
    // repeatTimes from the repeat edit, 1 when that holds no number) and stores it into the
    // selected slot. Refused without a selection or with more than 125 items.
    bool CommitMacro(std::span<const MacroItem> items, std::optional<int> repeatEdit);

    // Asks the editor window to reload the store; counted until the window takes the requests.
    void RequestEditorRefresh();
    // The number of refreshes requested since the last call.
    int TakeRefreshRequests();

  private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < Count(); }
    KeyFunctionRecord& SlotRef(int slot) { return image_.records[static_cast<std::size_t>(slot)]; }
    int AppendSlot(const KeyFunctionRecord& record);
    void NotifyNames() const;

    std::filesystem::path file_;
    StoreImage image_;
    std::vector<std::u16string> names_;
    int selection_ = -1;
    KeyFunctionRecord current_ = DefaultRecord();
    int pendingRefreshes_ = 0;
    int readError_ = 0;
    Events events_;
};

}  // namespace vt::macros
