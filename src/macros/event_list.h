#pragma once
// EventList: the events of the macro being edited, one row per MacroItem, each with the text the
// event list shows and a selection mark. Row commands (insert, delete, move, delay edit, mouse
// events) work here; the window draws the rows and commits Items() after every change.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macros/function_block.h"
#include "macros/macro_item.h"

namespace vt::macros {

// What a row shows in its device and action columns.
enum class EventKind : std::uint8_t {
    KeyPress = 0,
    KeyRelease = 1,
    Delay = 2,
    MousePress = 3,
    MouseRelease = 4,
};

struct MacroEvent {
    MacroItem item;
    EventKind kind = EventKind::Delay;
    std::string text;  // UTF-8
    bool selected = false;

    // The row's tag: item << 16 | kind.
    std::uint32_t Tag() const { return std::uint32_t{item.code} << 16 | std::uint32_t(kind); }
};

// The row of a stored item: keys by their display name, mouse buttons by theirs, delays as
// "N ms". Device-function items and keys without a name give no row.
std::optional<MacroEvent> EventFromItem(MacroItem item);
MacroEvent DelayEvent(int ms);
std::string DelayText(int ms);
// "Left", "Right", "Middle", "Backward", "Forward"; "" for anything else.
std::string_view MouseButtonText(std::uint8_t button);

// The delay the in-place editor's text gives: the text before "ms", trimmed, read as a number
// (10 when it is none) and kept in 1..16383.
int ParseDelayText(std::string_view text);

enum class MouseAction { Down, Up, Click };

class EventList {
  public:
    static constexpr int kMaxEvents = static_cast<int>(FunctionBlock::kMaxItems);

    int Count() const { return static_cast<int>(events_.size()); }
    bool Full() const { return Count() >= kMaxEvents; }
    const MacroEvent& At(int row) const { return events_.at(static_cast<std::size_t>(row)); }
    std::vector<MacroItem> Items() const;

    // Replaces the rows by the block's items (see EventFromItem); true when one was a delay.
    bool LoadFromBlock(const FunctionBlock& block);
    void Clear() { events_.clear(); }

    // Puts `event` before row `pos` (appended when pos is negative or past the end). False when
    // the list is full.
    bool Insert(int pos, MacroEvent event);
    // Removes row `row`; false when there is none.
    bool Remove(int row);

    bool IsSelected(int row) const { return Valid(row) && At(row).selected; }
    void SetSelected(int row, bool on);
    void SelectOnly(int row);  // -1 clears the selection
    std::vector<int> Selected() const;
    int SelectedCount() const;
    // First selected row, -1 when none.
    int FirstSelected() const;
    int LastSelected() const;

    // Removes every selected row; the row now at the first removed position (or the last row)
    // becomes the only selected one. False when nothing was selected.
    bool DeleteSelected();
    // Moves every selected row one place up (-1) or down (+1), keeping their order and marks;
    // nothing moves when the block already touches that end.
    bool MoveSelected(int direction);
    // Makes `row` a delay of `ms` (kept in 1..16383).
    bool SetDelay(int row, int ms);
    // Inserts the button's press, release, or press and release before `pos`. False (nothing
    // inserted) when they do not fit.
    bool InsertMouse(int pos, std::uint8_t button, MouseAction action);

  private:
    bool Valid(int row) const { return row >= 0 && row < Count(); }
    std::vector<MacroEvent> events_;
};

}  // namespace vt::macros
