#pragma once
// The lines of the program's HID trace read back: `<ms> <device> <out|in|fget|fset> <report-id>
// <hex>`, then "!" where the transfer failed.

#include <cstdint>
#include <string>
#include <vector>

namespace vt::test {

struct TraceLine {
    std::int64_t ms = 0;
    std::string device;
    std::string kind;  // out, in, fget, fset
    int reportId = 0;
    std::vector<std::uint8_t> bytes;  // after the report id
    bool failed = false;
};
std::vector<TraceLine> ParseTrace(const std::string& text);

}  // namespace vt::test
