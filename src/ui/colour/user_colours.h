#pragma once
// The user colours of the colour dialog and their file: sixteen slots A..P of 0x00BBGGRR
// colours, one line "Color<letter>=<RRGGBB as stored, upper-case hex>" each. The file's lines
// after the sixteenth are kept as they are; a slot's line is taken from its place or, when that
// line is another slot's, from wherever the file has it. A missing or damaged file gives the
// defaults for the slots it lacks; a file that exists but cannot be read is never written over.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

class UserColours {
  public:
    static constexpr int kSlots = 16;
    // The cells the dialog shows ("UserDef1".."UserDef9").
    static constexpr int kVisible = 9;

    UserColours();

    // Reads the file (defaults where a line is missing or damaged) and rewrites the sixteen
    // lines in memory in their canonical form.
    void Load(const std::filesystem::path& path);
    // Writes the lines whole; false when the write failed or the file could not be read.
    bool Save(const std::filesystem::path& path) const;

    // Slots outside 0..15 are ignored (setting) or 0 (reading).
    void Set(int slot, std::uint32_t colour);
    std::uint32_t Colour(int slot) const;
    // The first visible cell holding `colour` (the ninth skipped when it is special), or -1.
    int Find(std::uint32_t colour, bool ninthIsSpecial) const;

    static std::uint32_t DefaultColour(int slot);
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::array<std::uint32_t, kSlots> slots_{};
    std::vector<std::string> lines_;
    bool unreadable_ = false;
};

}  // namespace vt
