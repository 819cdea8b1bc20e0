/*
 * Builds and checks the 64-byte packets of the keyboard bootloader and recognises its HID
 * interface. Requests are filled in as PacketFields and serialised by WritePacket, while input
 * reports are put back into the same layout, with the report id as byte 0.
 */
#include "firmware/kind1_packet.h"

#include <algorithm>

namespace vt::firmware::kind1 {

std::uint8_t PacketChecksum(const Packet& packet) {
    std::uint8_t sum = 0;
    // The bound stops before byte 63, the checksum itself, so the result is the same whether or
    // not that byte is already set.
    for (std::size_t i = 0; i + 1 < kPacketSize; ++i)
        sum = static_cast<std::uint8_t>(sum + packet[i]);
    return sum;
}

Packet BuildPacket(std::uint8_t command, std::uint16_t address,
                   std::span<const std::uint8_t> data) {
    PacketFields fields;
    const std::size_t count = std::min(data.size(), kMaxData);
    fields.command = command;
    fields.status = command == kRestart ? kRestartMarker : 0;
    fields.address = address;
    fields.count = static_cast<std::uint8_t>(count);
    std::copy_n(data.begin(), count, fields.data.begin());
    // The sum runs over serialised bytes, so the packet is written twice: once to sum it, once
    // with the checksum in place. An initialise request with address 0 and no data gives 5 + 128 =
    // 133.
    fields.checksum = PacketChecksum(WritePacket(fields));
    return WritePacket(fields);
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
