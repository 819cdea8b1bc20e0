/*
 * Converts stored macro items to editable rows and back, and carries out the row commands on them.
 * LoadFromBlock builds rows through EventFromItem, the commands change events_ in place, and Items
 * returns the bare items for storing. Selection marks live inside the rows, so they travel with a
 * row when it moves. Row numbers are plain positions and go stale after an insert, delete or move.
 */
#include "macros/event_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/key_names.h"

namespace vt::macros {

std::string_view MouseButtonText(std::uint8_t button) {
    switch (button) {
        case kMouseLeft:
            return "Left";
        case kMouseRight:
            return "Right";
        case kMouseMiddle:
            return "Middle";
        case kMouseBackward:
            return "Backward";
        case kMouseForward:
            return "Forward";
        default:
            return {};
    }
}

std::string DelayText(int ms) {
    return std::to_string(ms) + " ms";
}

// The text is made from the stored item rather than from ms, so the row shows the delay that was
// really kept.
MacroEvent DelayEvent(int ms) {
    const MacroItem item = MacroItem::Delay(ms);
    return {item, EventKind::Delay, DelayText(item.DelayMs())};
}

// Delays are handled first because they are neither press nor release and would be dropped by the
// next test.
std::optional<MacroEvent> EventFromItem(MacroItem item) {
    if (item.IsDelay()) return DelayEvent(item.DelayMs());
    if (!item.IsPress() && !item.IsRelease()) return std::nullopt;
    const bool press = item.IsPress();
    switch (item.Source()) {
        case ItemSource::Keyboard:
        case ItemSource::Consumer: {
            std::string name = KeyNameFromCode(item.KeyCode()).name;
            if (name.empty()) return std::nullopt;
            return MacroEvent{item, press ? EventKind::KeyPress : EventKind::KeyRelease,
                              std::move(name)};
        }
        case ItemSource::Mouse:
            return MacroEvent{item, press ? EventKind::MousePress : EventKind::MouseRelease,
                              std::string(MouseButtonText(item.MouseButtons()))};
        case ItemSource::DeviceFunction:
            break;
    }
    return std::nullopt;
}

// "250 ms" gives 250, "0" gives 1 and "99999" gives 16383. Empty text, "abc" and "12x" give 10,
// since the number must fill the whole trimmed text.
int ParseDelayText(std::string_view text) {
    text = text.substr(0, text.find("ms"));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
        return 10;
    // out of range reads as a bound, which the clamp keeps
    if (error == std::errc::result_out_of_range)
        value = text.front() == '-' ? 1 : MacroItem::kMaxDelayMs;
    return static_cast<int>(std::clamp<long long>(value, 1, MacroItem::kMaxDelayMs));
}

std::vector<MacroItem> EventList::Items() const {
    std::vector<MacroItem> items;
    items.reserve(events_.size());
    for (const auto& e : events_) items.push_back(e.item);
    return items;
}

// Items that give no row are skipped, so the list can be shorter than the block, and Items() will
// then lack them.
bool EventList::LoadFromBlock(const FunctionBlock& block) {
    events_.clear();
    bool anyDelay = false;
    for (const MacroItem item : block.UsedItems()) {
        if (auto event = EventFromItem(item)) {
            anyDelay = anyDelay || item.IsDelay();
            events_.push_back(std::move(*event));
        }
    }
    return anyDelay;
}

bool EventList::Insert(int pos, MacroEvent event) {
    if (Full()) return false;
    if (pos < 0 || pos > Count()) pos = Count();
    events_.insert(events_.begin() + pos, std::move(event));
    return true;
}

bool EventList::Remove(int row) {
    if (!Valid(row)) return false;
    events_.erase(events_.begin() + row);
    return true;
}

void EventList::SetSelected(int row, bool on) {
    if (Valid(row)) events_[static_cast<std::size_t>(row)].selected = on;
}

void EventList::SelectOnly(int row) {
    for (auto& e : events_) e.selected = false;
    SetSelected(row, true);
}

std::vector<int> EventList::Selected() const {
    std::vector<int> rows;
    for (int i = 0; i < Count(); ++i)
        if (At(i).selected) rows.push_back(i);
    return rows;
}

int EventList::SelectedCount() const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [](const auto& e) { return e.selected; }));
}

int EventList::FirstSelected() const {
    for (int i = 0; i < Count(); ++i)
        if (At(i).selected) return i;
    return -1;
}

int EventList::LastSelected() const {
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i).selected) return i;
    return -1;
}

// The first selected position stays valid because no row before it is removed. With rows 1 and 3
// of five selected, old row 2 becomes row 1 and is selected; with rows 3 and 4, the last remaining
// row 2 is. An emptied list gives -1, which selects nothing.
bool EventList::DeleteSelected() {
    const int first = FirstSelected();
    if (first < 0) return false;
    std::erase_if(events_, [](const MacroEvent& e) { return e.selected; });
    SelectOnly(std::min(first, Count() - 1));
    return true;
}

bool EventList::MoveSelected(int direction) {
    const int first = FirstSelected();
    // Refusing the whole move keeps the spacing: with rows 0 and 2 selected, moving up would
    // otherwise shift row 2 alone and close the gap.
    if (first < 0 || (direction < 0 && first == 0) ||
        (direction > 0 && LastSelected() == Count() - 1))
        return false;
    // Each selected row swaps with its unselected neighbour, walking from the end it moves to.
    if (direction < 0) {
        // Moving A B* C D* up gives B* A D* C. Walking the other way could carry one row along
        // several places.
        for (int i = 1; i < Count(); ++i)
            if (At(i).selected && !At(i - 1).selected)
                std::swap(events_[static_cast<std::size_t>(i)],
                          events_[static_cast<std::size_t>(i - 1)]);
    } else {
        for (int i = Count() - 2; i >= 0; --i)
            if (At(i).selected && !At(i + 1).selected)
                std::swap(events_[static_cast<std::size_t>(i)],
                          events_[static_cast<std::size_t>(i + 1)]);
    }
    return true;
}

bool EventList::SetDelay(int row, int ms) {
    if (!Valid(row)) return false;
    MacroEvent& e = events_[static_cast<std::size_t>(row)];
    // The replacement row comes unselected, so the mark has to be saved and put back.
    const bool selected = e.selected;
    e = DelayEvent(ms);
    e.selected = selected;
    return true;
}

bool EventList::InsertMouse(int pos, std::uint8_t button, MouseAction action) {
    const int needed = action == MouseAction::Click ? 2 : 1;
    // Room for both rows of a click is checked up front, so a press is not left without its
    // release.
    if (Count() + needed > kMaxEvents || MouseButtonText(button).empty()) return false;
    // Insert would also accept a bad position, but pos++ needs the real one: from -1 the press
    // would be appended and the release put at row 0.
    if (pos < 0 || pos > Count()) pos = Count();
    const std::string text(MouseButtonText(button));
    if (action != MouseAction::Up)
        Insert(pos++, {MacroItem::MousePress(button), EventKind::MousePress, text});
    if (action != MouseAction::Down)
        Insert(pos, {MacroItem::MouseRelease(button), EventKind::MouseRelease, text});
    return true;
}

}  // namespace vt::macros
