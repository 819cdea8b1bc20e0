/*
 * Reads each row of a trace as whitespace-separated fields and returns one record per row, in
 * input order; a blank row gives a record with default values.
 */
#include "support/trace_lines.h"

#include <sstream>

namespace vt::test {

std::vector<TraceLine> ParseTrace(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream input(text);
    std::string row;
    while (std::getline(input, row)) {
        std::istringstream fields(row);
        TraceLine line;
        std::string hex;
        fields >> line.ms >> line.device >> line.kind >> line.reportId;
        // The hex field may be empty; a failure mark follows it.
        std::string rest;
        while (fields >> rest) {
            if (rest == "!")
                line.failed = true;
            else
                hex = rest;
        }
        // Two digits make one byte, so "0aff" gives 0x0A and 0xFF; an odd last digit is dropped.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            line.bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vt::test
