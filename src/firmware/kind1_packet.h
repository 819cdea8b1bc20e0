#pragma once
// The keyboard bootloader's 64-byte packet (output and input report 5) and its claim test.
// The packet's fields are declared once in PacketFields; the last byte is the sum of the others.

#include <array>
#include <cstdint>
#include <span>

#include "firmware/bootloader_hid_info.h"
#include "platform/hid/usb_ids.h"
#include "platform/wire/le_codec.h"

namespace vt::firmware::kind1 {

inline constexpr std::uint8_t kReportId = 5;
inline constexpr std::size_t kPacketSize = 64;
inline constexpr std::size_t kMaxData = 57;
inline constexpr std::uint8_t kRestartMarker = 50;

inline constexpr std::uint16_t kUsagePage = hid::kKeyboardBootUsagePage;
inline constexpr std::uint16_t kUsage = 1;

enum Command : std::uint8_t {
    kInitialise = 128,
    kErase = 129,
    kWrite = 130,
    kRead = 131,
    kRestart = 132,
    kFiller = 255,
};

enum Status : int {
    kOk = 0,
    kChecksumError = 1,
    kInitialiseFailed = 2,
    kVerifyError = 3,
    kProtectedRange = 4,
    kUnknownCommand = 255,
};

// Program area of the keyboard: seven erase blocks from 0x8000.
inline constexpr std::uint32_t kProgramStart = 0x8000;
inline constexpr std::uint32_t kProgramSize = 0x7000;
inline constexpr std::uint32_t kEraseBlock = 0x1000;

struct PacketFields {
    static constexpr std::size_t kSize = kPacketSize;

    std::uint8_t reportId = kReportId;
    std::uint8_t command = 0;
    std::uint8_t status = 0;  // in a reply; 0 in a request, kRestartMarker for restart
    std::uint16_t address = 0;
    std::uint8_t count = 0;  // data bytes used, 0..kMaxData
    std::array<std::uint8_t, kMaxData> data{};
    std::uint8_t checksum = 0;  // sum of every byte before it

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.reportId);
        io.Field(self.command);
        io.Field(self.status);
        io.Field(self.address);
        io.Field(self.count);
        io.Field(self.data);
        io.Field(self.checksum);
    }
};
static_assert(wire::SizeOf<PacketFields>() == kPacketSize);

using Packet = std::array<std::uint8_t, kPacketSize>;

inline PacketFields ReadPacket(const Packet& packet) {
    return wire::ReadRecord<PacketFields>(packet);
}
// The fields as they are, checksum included.
inline Packet WritePacket(const PacketFields& fields) {
    Packet packet{};
    wire::WriteRecord(fields, packet);
    return packet;
}

// The sum of every byte before the checksum.
std::uint8_t PacketChecksum(const Packet& packet);

// A request with its checksum; data beyond kMaxData bytes is not taken.
Packet BuildPacket(std::uint8_t command, std::uint16_t address,
                   std::span<const std::uint8_t> data = {});

inline std::uint16_t PacketAddress(const Packet& p) {
    return ReadPacket(p).address;
}

// The packet of an input report: report id, then its 63 data bytes.
Packet PacketFromInput(std::uint8_t reportId, std::span<const std::uint8_t, 63> data);

// Whether candidate is the bootloader interface of the keyboard whose HID device is updated.
bool ClaimTest(const BootloaderHidInfo& updated, const BootloaderHidInfo& candidate);

}  // namespace vt::firmware::kind1
