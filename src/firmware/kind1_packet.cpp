#include "firmware/kind1_packet.h"

#include <algorithm>

namespace vt::firmware::kind1 {

std::uint8_t PacketChecksum(const Packet& packet) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kChecksumOffset; ++i)
        sum = static_cast<std::uint8_t>(sum + packet[i]);
    return sum;
}

Packet BuildPacket(std::uint8_t command, std::uint16_t address,
                   std::span<const std::uint8_t> data) {
    Packet p{};
    const std::size_t count = std::min(data.size(), kMaxData);
    p[0] = kReportId;
    p[1] = command;
    p[2] = command == kRestart ? kRestartMarker : 0;
    p[3] = static_cast<std::uint8_t>(address & 0xFF);
    p[4] = static_cast<std::uint8_t>(address >> 8);
    p[5] = static_cast<std::uint8_t>(count);
    std::copy_n(data.begin(), count, p.begin() + kDataOffset);
    p[kChecksumOffset] = PacketChecksum(p);
    return p;
}

Packet PacketFromInput(std::uint8_t reportId, std::span<const std::uint8_t, 63> data) {
    Packet p{};
    p[0] = reportId;
    std::copy(data.begin(), data.end(), p.begin() + 1);
    return p;
}

bool ClaimTest(const BootloaderHidInfo& updated, const BootloaderHidInfo& candidate) {
    const auto has = [](const std::vector<std::uint8_t>& ids) {
        return std::find(ids.begin(), ids.end(), kReportId) != ids.end();
    };
    return updated.pluggedIn && candidate.pluggedIn && candidate.vendorId == updated.vendorId &&
           candidate.productId == updated.productId && candidate.usagePage == kUsagePage &&
           candidate.usage == kUsage && candidate.inputReportLength == kPacketSize &&
           candidate.outputReportLength == kPacketSize &&
           candidate.busIdentity == updated.busIdentity && has(candidate.inputReportIds) &&
           has(candidate.outputReportIds);
}

}  // namespace vt::firmware::kind1
