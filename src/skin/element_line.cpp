/*
 * Reads an element line from left to right with small scanners that share one position and move it
 * on when they match. The first mismatch returns the line as filled so far. For "logo,ONCE,10,20"
 * the name is "logo", the flags are "ONCE,", x is 10, y is 20 and fieldsRead is 4.
 */
#include "skin/element_line.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vt::skin {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A "%[...]" conversion: at least one character for which `accept` holds.
template <typename Accept>
bool ScanSet(std::string_view text, std::size_t& pos, std::string& out, Accept accept) {
    const std::size_t start = pos;
    while (pos < text.size() && accept(text[pos])) ++pos;
    if (pos == start) return false;
    // The whole run is consumed even when the stored text is cut, so the next field still starts
    // in the right place.
    out.assign(text.substr(start, std::min(pos - start, kMaxLineText)));
    return true;
}

// A "%d" conversion: leading white space, an optional sign, at least one digit. Values beyond
// the range of int are held at its ends.
bool ScanInt(std::string_view text, std::size_t& pos, int& out) {
    std::size_t p = pos;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
    if (p >= text.size() || !IsDigit(text[p])) return false;
    std::int64_t value = 0;
    // Capping at each digit keeps the product from overflowing. The cap is one above INT_MAX so
    // that a negative value can still reach INT_MIN; "99999999999" ends as 2147483647.
    for (; p < text.size() && IsDigit(text[p]); ++p)
        value = std::min<std::int64_t>(value * 10 + (text[p] - '0'), std::int64_t{INT_MAX} + 1);
    if (negative) value = -value;
    out = static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
    pos = p;
    return true;
}

bool ScanLiteral(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

ElementLine ParseElementLine(std::string_view text) {
    ElementLine line;
    std::size_t pos = 0;
    if (!ScanSet(text, pos, line.name, [](char c) { return c != ','; })) return line;
    line.fieldsRead = 1;
    if (!ScanLiteral(text, pos, ',')) return line;
    // At least one non-digit is needed, so "logo,10,20" stops here with one field read.
    if (!ScanSet(text, pos, line.flags, [](char c) { return !IsDigit(c); })) return line;
    line.fieldsRead = 2;
    int* const numbers[] = {&line.x, &line.y, &line.w, &line.h, &line.a, &line.b, &line.c, &line.d};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        if (i > 0 && !ScanLiteral(text, pos, ',')) return line;
        if (!ScanInt(text, pos, *numbers[i])) return line;
        // Name and flags are fields 1 and 2, so x, at index 0, makes 3.
        line.fieldsRead = static_cast<int>(i) + 3;
    }
    return line;
}

}  // namespace vt::skin
