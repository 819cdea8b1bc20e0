#pragma once
// Shared by the HID, device and registry tests: a Qt application for the whole test binary, a
// wait that processes events until a condition holds, and the parsed lines of a HID trace.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt::test {

// Processes events until `done` holds or `timeoutMs` passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
// Processes events for `ms` milliseconds.
void PumpFor(int ms);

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
