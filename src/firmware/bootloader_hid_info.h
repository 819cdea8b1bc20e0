#pragma once
// What the bootloader engines need to know about a HID device to claim it: identifiers, the
// top-level collection, report lengths and report ids, and the identity of the USB device it
// belongs to.

#include <cstdint>
#include <string>
#include <vector>

namespace vt::firmware {

struct BootloaderHidInfo {
    bool pluggedIn = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    // Report lengths in bytes including the report id byte (a device without report ids counts
    // one byte for the id 0 that precedes the data on the wire).
    std::uint16_t inputReportLength = 0;
    std::uint16_t outputReportLength = 0;
    // Report ids of the input and output value capabilities.
    std::vector<std::uint8_t> inputReportIds;
    std::vector<std::uint8_t> outputReportIds;
    // The USB device's place on its bus ("bus-address"): shared by its interfaces, different
    // after every re-enumeration.
    std::string busIdentity;
};

}  // namespace vt::firmware
