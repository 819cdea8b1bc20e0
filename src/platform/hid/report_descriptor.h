#pragma once
// HID report descriptor parsing: the facts the device classes claim a device by (top-level usage
// page and usage, report lengths, the report ids of the value items). Standard C++ only.
//
// Lengths follow the convention of the HID controller interface: they count the report id byte,
// also for a device that numbers no reports (that byte is then 0), so a device with one 63-byte
// input report id 9 has an input report length of 64.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>

namespace vt::hid {

struct ReportDescriptorInfo {
    std::uint16_t usagePage = 0;  // of the first top-level collection
    std::uint16_t usage = 0;
    std::uint16_t inputReportLength = 0;  // longest report of each kind + 1 (id byte); 0 when none
    std::uint16_t outputReportLength = 0;
    std::uint16_t featureReportLength = 0;
    bool numberedReports = false;  // the descriptor declares report ids
    // Report ids of the value items (variable main items wider than one bit, not constant):
    // what the device's input and output value capabilities name.
    std::set<std::uint8_t> inputValueReportIds;
    std::set<std::uint8_t> outputValueReportIds;
    std::set<std::uint8_t> featureReportIds;  // every report id with a feature item
};

// Largest descriptor the kernel hands out; longer input is refused.
inline constexpr std::size_t kMaxReportDescriptorSize = 4096;

// Parses a report descriptor. Returns nullopt for a descriptor that is empty, too long, truncated
// inside an item, nests collections or pushes globals deeper than 32, pops or ends more than it
// opened, or declares a report longer than 65535 bytes.
std::optional<ReportDescriptorInfo> ParseReportDescriptor(std::span<const std::uint8_t> bytes);

}  // namespace vt::hid
