/*
 * Keeps the user colours twice, as numbers in slots_ and as text in lines_, and Set is what keeps
 * the two in step. Load splits the file into lines, reads a value for each slot and passes it
 * through Set, which puts each slot's line at its own index. Save then writes the lines back,
 * including those after the slots, unless the last Load found the file unreadable.
 */
#include "ui/colour/user_colours.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/atomic_file.h"

namespace vt {

namespace {

// Far above sixteen short lines; a larger file is not a colour file.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Slot 2 with 0x00FFFF gives "ColorC=00FFFF". Even a full 32-bit value takes only eight digits, so
// the buffer is large enough.
std::string SlotLine(int slot, std::uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, "Color%c=%06X", 'A' + slot, colour);
    return text;
}

// The value of "Color<letter>=<hex>", or false when the line is another slot's or no colour.
// Only 24-bit values are colours (0xFFFFFFFF marks an unset slot).
bool ParseSlotLine(std::string_view line, int slot, std::uint32_t& colour) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    // The first six characters of a slot's line are its key, such as "ColorC", and the match is
    // exact, including case.
    if (line.substr(0, equals) != SlotLine(slot, 0).substr(0, 6)) return false;
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    std::uint32_t parsed = 0;
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), parsed, 16);
    // The number ends at the first character that is no hex digit, and what follows is ignored. On
    // failure `colour` is left untouched, which lets Load keep the default it has put there.
    if (error != std::errc() || end == value.data() || parsed > 0xFFFFFFu) return false;
    colour = parsed;
    return true;
}

}  // namespace

UserColours::UserColours() {
    for (int j = 0; j < kSlots; ++j) {
        slots_[static_cast<std::size_t>(j)] = DefaultColour(j);
        lines_.push_back(SlotLine(j, DefaultColour(j)));
    }
}

std::uint32_t UserColours::DefaultColour(int slot) {
    static constexpr std::array<std::uint32_t, 8> kFirst = {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FF00,
                                                            0xFF0000, 0xFFFF00, 0xFF00FF, 0xFFFFFF};
    // Slots 8 to 15 start as black.
    return slot >= 0 && slot < 8 ? kFirst[static_cast<std::size_t>(slot)] : 0;
}

void UserColours::Load(const std::filesystem::path& path) {
    lines_.clear();
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadWholeFile(path, kMaxFileBytes, bytes);
    // Set anew by each Load, so a later successful read allows saving again.
    unreadable_ = read.status == ReadStatus::Unreadable;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Files with CRLF line ends are accepted; Save writes plain LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // Each slot's line is looked for in its place first, then anywhere: a file that lists only
    // some slots still gives them. All values are read before any line is rewritten.
    std::array<std::uint32_t, kSlots> values{};
    for (int j = 0; j < kSlots; ++j) {
        const auto index = static_cast<std::size_t>(j);
        std::uint32_t& value = values[index];
        value = DefaultColour(j);
        if (index < lines_.size() && ParseSlotLine(lines_[index], j, value)) continue;
        for (const std::string& line : lines_)
            if (ParseSlotLine(line, j, value)) break;
    }
    // Ascending order matters for a short file: Set appends when the index is past the end, so
    // slot j lands on line j only if the slots before it are already there.
    for (int j = 0; j < kSlots; ++j) Set(j, values[static_cast<std::size_t>(j)]);
}

bool UserColours::Save(const std::filesystem::path& path) const {
    if (unreadable_) return false;
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return WriteFileAtomic(path, text);
}

void UserColours::Set(int slot, std::uint32_t colour) {
    if (slot < 0 || slot >= kSlots) return;
    const auto index = static_cast<std::size_t>(slot);
    slots_[index] = colour;
    if (index < lines_.size())
        lines_[index] = SlotLine(slot, colour);
    else
        lines_.push_back(SlotLine(slot, colour));
}

std::uint32_t UserColours::Colour(int slot) const {
    return slot >= 0 && slot < kSlots ? slots_[static_cast<std::size_t>(slot)] : 0;
}

// With a special ninth cell only the first eight are searched, as that cell's stored colour is not
// on show.
int UserColours::Find(std::uint32_t colour, bool ninthIsSpecial) const {
    const int cells = ninthIsSpecial ? kVisible - 1 : kVisible;
    for (int i = 0; i < cells; ++i)
        if (slots_[static_cast<std::size_t>(i)] == colour) return i;
    return -1;
}

}  // namespace vt
