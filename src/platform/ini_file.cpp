/*
 * Holds an INI file as a list of lines, each with its raw text and, for section headers and keys,
 * the parsed parts. Lookups use the parsed parts, while Text writes the raw ones, so comments,
 * blank lines and unrecognised text survive a load and save. WriteString changes or adds just the
 * lines it needs and keeps both forms of a line in step. Line endings are the exception to the
 * round trip: a CR before a newline is dropped on parsing and each line is written with a plain
 * newline.
 */
#include "ini_file.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace vt {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Folds ASCII letters only and ignores the locale; the bytes of UTF-8 characters compare exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Unquote(std::string_view v) {
    // Strips one matching pair. The size test keeps a lone quote character from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// `out` is written only on success, so a caller's preset value survives a failed parse.
bool ParseIniInteger(std::string_view text, int& out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        // The sign comes before the base prefix: -$10 is -16.
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // from_chars would accept a minus itself, so a second sign, as in --5 or $-5, has to be
    // refused here.
    if (s.empty() || s.front() == '-' || s.front() == '+') return false;
    // 64 bits are needed because the sign is applied afterwards: the digits of INT_MIN,
    // 2147483648, do not fit an int.
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (negative) value = -value;
    // Hexadecimal values may name the full 32 bits (colours); they wrap like the platform's.
    if (base == 16 && value > INT_MAX && value <= static_cast<std::int64_t>(UINT32_MAX))
        value -= (std::int64_t{1} << 32);
    // By now $FFFFFFFF has wrapped to -1, while the decimal 4294967295 is unchanged and fails this
    // test.
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool IniFile::Load(const std::filesystem::path& path, FileRead* how) {
    // Cleared before reading, so a failed load leaves an empty file and not the previous contents.
    lines_.clear();
    byteOrderMark_ = false;
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadWholeFile(path, kMaxSettingsFileBytes, bytes);
    // Filled in on failure too, which lets the caller tell apart reasons that the bool cannot.
    if (how) *how = read;
    if (read.status != ReadStatus::Ok) return false;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void IniFile::Parse(std::string_view text) {
    lines_.clear();
    // A UTF-8 byte order mark is not part of the first line; it is written back as it was.
    byteOrderMark_ = text.substr(0, 3) == kByteOrderMark;
    if (byteOrderMark_) text.remove_prefix(3);
    // A newline ends a line and does not start another: "a\nb\n" gives two lines, not three.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.raw = std::string(raw);
        const std::string_view t = Trim(raw);
        // Text after the closing bracket is ignored here but stays in `raw`. A line with '[' and
        // no ']' is neither section nor key, even if it contains '='.
        if (t.size() >= 2 && t.front() == '[') {
            const std::size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.isSection = true;
                line.section = std::string(Trim(t.substr(1, close - 1)));
            }
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            const std::size_t eq = t.find('=');
            // An '=' in first place would mean an empty key, so such a line is only kept as text.
            // There are no trailing comments: "a=1 ; note" has the value "1 ; note".
            if (eq != std::string_view::npos && eq > 0) {
                line.isKey = true;
                line.key = std::string(Trim(t.substr(0, eq)));
                // Trimming comes before unquoting, so blanks inside the quotes are kept.
                line.value = std::string(Unquote(Trim(t.substr(eq + 1))));
            }
        }
        lines_.push_back(std::move(line));
    }
}

// On success [begin, end) covers the lines after the header up to the next header. The first
// matching section wins, so keys in a later section of the same name are not found. Keys above the
// first header belong to no range.
bool IniFile::FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].isSection || !EqualNoCase(lines_[i].section, wanted)) continue;
        begin = i + 1;
        end = begin;
        while (end < lines_.size() && !lines_[end].isSection) ++end;
        return true;
    }
    return false;
}

// The pointer refers into lines_ and is valid only until the list changes. Of duplicate keys the
// first one counts.
const IniFile::Line* IniFile::FindKey(std::string_view section, std::string_view key) const {
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) return nullptr;
    const std::string_view wanted = Trim(key);
    for (std::size_t i = begin; i < end; ++i)
        if (lines_[i].isKey && EqualNoCase(lines_[i].key, wanted)) return &lines_[i];
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Line* line = FindKey(section, key);
    // A key that is present but empty yields an empty string, not the fallback.
    return line ? line->value : std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const Line* line = FindKey(section, key);
    int value = fallback;
    if (!line || !ParseIniInteger(line->value, value)) return fallback;
    return value;
}

bool IniFile::HasSection(std::string_view section) const {
    std::size_t begin = 0, end = 0;
    return FindSection(section, begin, end);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (!line.isSection) continue;
        bool seen = false;
        // Names that differ only in case count as one section, listed in its first spelling.
        for (const std::string& s : out) seen = seen || EqualNoCase(s, line.section);
        if (!seen) out.push_back(line.section);
    }
    return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> out;
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) return out;
    // Unlike Sections, this keeps duplicates and reports them as often as they occur.
    for (std::size_t i = begin; i < end; ++i)
        if (lines_[i].isKey) out.push_back(lines_[i].key);
    return out;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view s = Trim(section);
    const std::string_view k = Trim(key);
    const std::string_view v = Trim(value);
    Line line;
    line.isKey = true;
    line.key = std::string(k);
    line.value = std::string(v);
    line.raw = line.key + "=" + line.value;

    std::size_t begin = 0, end = 0;
    if (!FindSection(s, begin, end)) {
        // Puts a blank line before the new section unless the file is empty or already ends with
        // one.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
        Line header;
        header.isSection = true;
        header.section = std::string(s);
        header.raw = "[" + header.section + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (lines_[i].isKey && EqualNoCase(lines_[i].key, k)) {
            // The key keeps the spelling it has in the file. The raw text is rebuilt, so spacing
            // around '=' and quotes from the old line are not carried over.
            line.key = lines_[i].key;
            line.raw = line.key + "=" + line.value;
            lines_[i] = std::move(line);
            return;
        }
    }
    // New key after the section's last non-blank line.
    std::size_t at = end;
    while (at > begin && Trim(lines_[at - 1].raw).empty()) --at;
    // With a key, a blank line and then the next header, the new key lands before the blank line,
    // which goes on separating the sections. In a section without content it lands right below the
    // header.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
    std::string out = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
    // Every line gets a newline, so the last one ends with it even if the loaded text did not.
    for (const Line& line : lines_) {
        out += line.raw;
        out += "\n";
    }
    return out;
}

bool IniFile::Save(const std::filesystem::path& path) const {
    return WriteFileAtomic(path, Text());
}

}  // namespace vt
