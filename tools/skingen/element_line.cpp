/*
 * Converts element lines between text and ElementLine. Absent trailing numbers keep their
 * defaults, -32768 for a and b and -1 for c and d, and FormatElementLine uses those same defaults
 * to decide where to stop writing.
 */
#include "element_line.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace vt::skingen {

// A single slant serves both sides: a=8 alone gives 8 and 8, while a=8, b=0 gives a right slant of
// 0. With a sub-rectangle, a and b are its position, so there is no slant.
int ElementLine::RightSlant() const {
    if (a == -32768 || HasSubRect()) return 0;
    return b == -32768 ? a : b;
}

std::optional<ElementLine> ParseElementLine(const std::string& value) {
    ElementLine line;
    const auto comma = value.find(',');
    if (comma == std::string::npos || comma == 0) return std::nullopt;
    line.name = value.substr(0, comma);
    std::size_t pos = comma + 1;
    while (pos < value.size() && !std::isdigit(static_cast<unsigned char>(value[pos]))) {
        line.flags += value[pos++];
    }
    if (line.flags.empty()) return std::nullopt;
    std::vector<int> numbers;
    while (pos < value.size() && numbers.size() < 8) {
        char* end = nullptr;
        const long n = std::strtol(value.c_str() + pos, &end, 10);
        // No digits were consumed, so the list ends here and the numbers already read are kept.
        if (end == value.c_str() + pos) break;
        numbers.push_back(static_cast<int>(n));
        pos = static_cast<std::size_t>(end - value.c_str());
        if (pos < value.size() && value[pos] == ',')
            ++pos;
        else
            break;
    }
    if (numbers.size() < 4 || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    line.rect = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (numbers.size() > 4) line.a = numbers[4];
    if (numbers.size() > 5) line.b = numbers[5];
    if (numbers.size() > 6) line.c = numbers[6];
    if (numbers.size() > 7) line.d = numbers[7];
    return line;
}

std::string FormatElementLine(const ElementLine& line) {
    std::string out = line.name + "," + line.flags;
    out += std::to_string(line.rect.x()) + "," + std::to_string(line.rect.y()) + "," +
           std::to_string(line.rect.width()) + "," + std::to_string(line.rect.height());
    if (line.a == -32768) return out;
    out += "," + std::to_string(line.a);
    // b is written even when unset if c or d follows, since fields are known by position.
    if (line.b == -32768 && line.c < 0 && line.d < 0) return out;
    out += "," + std::to_string(line.b);
    if (line.c < 0 && line.d < 0) return out;
    return out + "," + std::to_string(line.c) + "," + std::to_string(line.d);
}

}  // namespace vt::skingen
