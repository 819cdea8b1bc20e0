#pragma once
// Settings files in the classic ini form, read and written with the rules the program's files
// were made for: section and key names compare without case, the first matching section and the
// first matching key win, a section's keys are listed in file order, names and values are
// trimmed, a value in matching quotes loses them. Writing changes only the line of the key (or
// adds one), so unknown keys, comments and order survive. Text is UTF-8.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace vt {

// Settings files are a few KiB; a larger one is not read (it counts as damaged).
constexpr std::uintmax_t kMaxSettingsFileBytes = 512u << 10;

class IniFile {
  public:
    IniFile() = default;

    // Loads a file; a missing, unreadable or oversized file gives an empty document and false,
    // and `how` (when given) tells which.
    bool Load(const std::filesystem::path& path, FileRead* how = nullptr);
    void Parse(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // Decimal with optional sign, or hexadecimal with "$" or "0x"; anything else gives fallback.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // Sets the value of the first matching key, or adds the key at the end of the first matching
    // section, or adds the section at the end of the document.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

    std::string Text() const;
    // Writes the whole document through a temporary file and a rename.
    bool Save(const std::filesystem::path& path) const;

  private:
    struct Line {
        std::string raw;
        std::string section;  // for a section header: its name
        std::string key;      // for a key line: its name
        std::string value;    // for a key line: its trimmed value
        bool isSection = false;
        bool isKey = false;
    };
    // Index range [begin, end) of the lines inside the first section named `section`; begin is
    // the header line + 1. Returns false when there is no such section.
    bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const;
    const Line* FindKey(std::string_view section, std::string_view key) const;

    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
};

// Case-insensitive comparison of ASCII names.
bool EqualNoCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view s);
// Parses an integer the way the settings reader does; false when `text` is not one.
bool ParseIniInteger(std::string_view text, int& out);

}  // namespace vt
