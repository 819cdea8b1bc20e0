#include "firmware/kind2_packet.h"

#include <algorithm>

namespace vt::firmware::kind2 {

Report BuildCommand(std::uint8_t command, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2) {
    Report r{};
    r[1] = command;
    r[2] = p0;
    r[3] = p1;
    r[4] = p2;
    return r;
}

Report BuildRegisterWrite(std::uint8_t reg, std::span<const std::uint8_t> value) {
    const std::size_t length = std::min(value.size(), kMaxData);
    Report r =
        BuildCommand(kRegisterWrite, reg, kRegisterWriteTag, static_cast<std::uint8_t>(length));
    std::copy_n(value.begin(), length, r.begin() + kDataOffset);
    return r;
}

std::array<std::uint8_t, 2> AddressValue(std::uint16_t imageAddress) {
    return {static_cast<std::uint8_t>(imageAddress & 0xFF),
            static_cast<std::uint8_t>((imageAddress >> 8) + 0x40)};
}

std::array<std::uint8_t, 2> TimingValue(std::uint16_t timing) {
    return {static_cast<std::uint8_t>(timing & 0xFF), static_cast<std::uint8_t>(timing >> 8)};
}

Report BuildRead(std::uint16_t imageAddress) {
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
