// Input reports as a device may send them, offered to both device kinds' handlers. The first
// byte is the report id, the rest the data (its length is the report's size).

#include <cstddef>
#include <cstdint>

#include "device/hid_transport.h"
#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vt::KeyboardDevice keyboard;
    static vt::MousePadDevice pad;
    if (size < 2 || size > 0x10000) return 0;
    const std::uint8_t reportId = data[0];
    const auto length = static_cast<std::uint16_t>(size - 1);
    keyboard.HandleInputReport(reportId, data + 1, length);
    pad.HandleInputReport(reportId, data + 1, length);
    // The same bytes as a 63-byte report of each kind, so the handlers' own paths are reached.
    std::uint8_t report[63] = {};
    for (std::size_t i = 0; i + 1 < size && i < sizeof report; ++i) report[i] = data[i + 1];
    keyboard.HandleInputReport(9, report, sizeof report);
    pad.HandleInputReport(4, report, sizeof report);
    vt::MemoryData memory;
    vt::ParseMemoryData(std::span(data, size), memory);
    return 0;
}
