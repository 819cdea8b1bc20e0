#pragma once
// The keyboard bootloader's 64-byte packet (output and input report 5) and its claim test.
//
// Byte 0 report id 5, 1 command, 2 status in a reply (0 in a request, 50 for restart), 3-4
// address little-endian, 5 data count (0..57), 6-62 data, 63 the sum of bytes 0..62.

#include <array>
#include <cstdint>
#include <span>

#include "firmware/bootloader_hid_info.h"

namespace vt::firmware::kind1 {

inline constexpr std::uint8_t kReportId = 5;
inline constexpr std::size_t kPacketSize = 64;
inline constexpr std::size_t kMaxData = 57;
inline constexpr std::size_t kDataOffset = 6;
inline constexpr std::size_t kChecksumOffset = 63;
inline constexpr std::uint8_t kRestartMarker = 50;

inline constexpr std::uint16_t kUsagePage = 0x01FF;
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

using Packet = std::array<std::uint8_t, kPacketSize>;

std::uint8_t PacketChecksum(const Packet& packet);

// A request with its checksum; data beyond kMaxData bytes is not taken.
Packet BuildPacket(std::uint8_t command, std::uint16_t address,
                   std::span<const std::uint8_t> data = {});

inline std::uint16_t PacketAddress(const Packet& p) {
    return static_cast<std::uint16_t>(p[3] | p[4] << 8);
}

// The packet of an input report: report id, then its 63 data bytes.
Packet PacketFromInput(std::uint8_t reportId, std::span<const std::uint8_t, 63> data);

// Whether candidate is the bootloader interface of the keyboard whose HID device is updated.
bool ClaimTest(const BootloaderHidInfo& updated, const BootloaderHidInfo& candidate);

}  // namespace vt::firmware::kind1
