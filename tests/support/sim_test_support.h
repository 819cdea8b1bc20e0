#pragma once
// Shared by the HID, device and registry tests: a Qt application for the whole test binary, a
// wait that processes events until a condition holds, a HID trace kept in memory and its parsed
// lines.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hid/hid_trace.h"
#include "support/trace_lines.h"

namespace vt::test {

// Processes events until `done` holds or `timeoutMs` passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
// Processes events for `ms` milliseconds.
void PumpFor(int ms);

// The lines a trace file would get, kept in memory for the tests to read back.
class MemoryTrace : public hid::HidTraceSink {
  public:
    MemoryTrace() { clock_.start(); }
    void OnTransfer(const hid::HidDevice& device, hid::TraceKind kind,
                    std::span<const std::uint8_t> report, bool ok) override;
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    QElapsedTimer clock_;
};

}  // namespace vt::test
