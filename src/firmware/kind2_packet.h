#pragma once
// The mouse pad bootloader's 37-byte output report and its claim test.
//
// Byte 0 report id 0, 1 command, 2-4 parameters, 5-36 data. Replies are input reports of 36
// data bytes; a read reply carries the 32 bytes read at data bytes 4..35.

#include <array>
#include <cstdint>
#include <span>

#include "firmware/bootloader_hid_info.h"

namespace vt::firmware::kind2 {

inline constexpr std::uint16_t kVendorId = 0x062A;
inline constexpr std::uint16_t kProductId = 0x32AB;
inline constexpr std::uint16_t kUsagePage = 0xFF32;
inline constexpr std::uint16_t kUsage = 0;
inline constexpr std::size_t kReportSize = 37;
inline constexpr std::size_t kReplySize = 36;
inline constexpr std::size_t kDataOffset = 5;
inline constexpr std::size_t kMaxData = 32;
inline constexpr std::size_t kReplyDataOffset = 4;

enum Command : std::uint8_t {
    kRegisterWrite = 0xF0,
    kErase = 0xEF,
    kRead = 0xF1,
    kRestart = 0xBB,
};

enum Register : std::uint8_t {
    kWriteEnable = 0xCE,
    kTiming = 0xCC,
    kAddress = 0xC8,
    kData = 0xCA,
};

inline constexpr std::uint8_t kRegisterWriteTag = 0x18;
inline constexpr std::uint16_t kEraseTiming = 1875;
inline constexpr std::uint16_t kProgramTiming = 480;

// Program region: image addresses 0xC000..0xF7FF, flash offset 0 at 0xC000.
inline constexpr std::uint32_t kRegionStart = 0xC000;
inline constexpr std::uint32_t kRegionEnd = 0xF800;
inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kWriteSize = 32;

using Report = std::array<std::uint8_t, kReportSize>;

Report BuildCommand(std::uint8_t command, std::uint8_t p0 = 0, std::uint8_t p1 = 0,
                    std::uint8_t p2 = 0);
// Register write: 0xF0, register, 0x18, length, then the value (at most 32 bytes).
Report BuildRegisterWrite(std::uint8_t reg, std::span<const std::uint8_t> value);
// The address register's value: low byte, then the high byte + 0x40 (wrapping).
std::array<std::uint8_t, 2> AddressValue(std::uint16_t imageAddress);
std::array<std::uint8_t, 2> TimingValue(std::uint16_t timing);
Report BuildRead(std::uint16_t imageAddress);

// Whether candidate is the mouse pad's bootloader device.
bool ClaimTest(const BootloaderHidInfo& candidate);

}  // namespace vt::firmware::kind2
