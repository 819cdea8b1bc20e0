/*
 * Builds the mouse pad bootloader's output reports and recognises its HID device. Both builders
 * fill a Request and serialise it through Write, so parameters and data bytes that are not set go
 * out as zero.
 */
#include "firmware/kind2_packet.h"

#include <algorithm>

namespace vt::firmware::kind2 {
namespace {

Report Write(const Request& request) {
    Report report{};
    wire::WriteRecord(request, report);
    return report;
}

}  // namespace

Report BuildCommand(std::uint8_t command, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2) {
    Request request;
    request.command = command;
    request.parameters = {p0, p1, p2};
    return Write(request);
}

Report BuildRegisterWrite(std::uint8_t reg, std::span<const std::uint8_t> value) {
    const std::size_t length = std::min(value.size(), kMaxData);
    Request request;
    request.command = kRegisterWrite;
    request.parameters = {reg, kRegisterWriteTag, static_cast<std::uint8_t>(length)};
    std::copy_n(value.begin(), length, request.data.begin());
    return Write(request);
}

std::array<std::uint8_t, 2> AddressValue(std::uint16_t imageAddress) {
    // The cast drops the carry of the high byte: image address 0xC000 gives 0x00, 0x00 and 0xF7E0
    // gives 0xE0, 0x37.
    return {static_cast<std::uint8_t>(imageAddress & 0xFF),
            static_cast<std::uint8_t>((imageAddress >> 8) + 0x40)};
}

std::array<std::uint8_t, 2> TimingValue(std::uint16_t timing) {
    // Low byte first: 1875 is 0x0753 and becomes 0x53, 0x07.
    return {static_cast<std::uint8_t>(timing & 0xFF), static_cast<std::uint8_t>(timing >> 8)};
}

Report BuildRead(std::uint16_t imageAddress) {
    // A read carries the image address as it is, without the 0x40 that AddressValue adds, and asks
    // for 32 bytes.
    return BuildCommand(kRead, static_cast<std::uint8_t>(imageAddress & 0xFF),
                        static_cast<std::uint8_t>(imageAddress >> 8), kWriteSize);
}

bool ClaimTest(const BootloaderHidInfo& candidate) {
    return candidate.pluggedIn && candidate.vendorId == kVendorId &&
           candidate.productId == kProductId && candidate.usagePage == kUsagePage &&
           candidate.usage == kUsage && candidate.inputReportLength == kReportSize &&
           candidate.outputReportLength == kReportSize;
}

}  // namespace vt::firmware::kind2
