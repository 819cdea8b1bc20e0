#pragma once
// The wire level between a device object and its HID device: the command output report, the
// input report that answers it, feature reports, the block checksum of device memory, and the
// timing rules. The transfers themselves are Device members (hid_transport.cpp); the
// encoding here is plain functions so it can be checked on its own.
//
// Command output report (the device's output report length, 64 bytes, is written):
//   0 report id, 1 command code, 2-3 parameter (little-endian; an address for memory commands),
//   4 data length n (0..251; for a memory read the byte count), 5.. data, rest zero.
// Input report data (report id apart, 63 bytes):
//   0 response or notification code (a response echoes the command), 1-2 address, 3 length
//   (above 59 taken as 59), 4.. data.

#include <cstdint>
#include <span>
#include <vector>

namespace vt {

inline constexpr int kCommandBufferSize = 256;
inline constexpr int kMaxCommandData = 251;
inline constexpr int kMemoryChunk = 59;
inline constexpr int kReportLength = 64;  // input and output, report id included
inline constexpr int kInputDataLength = 63;
inline constexpr int kCommandTimeoutMs = 5000;
inline constexpr int kIoGapMs = 2;

// The 16-bit additive checksum of a settings block, starting at 0x8032.
std::uint16_t BlockSum(std::span<const std::uint8_t> bytes);
// True when the two bytes after the block hold its sum (little-endian).
bool BlockSumMatches(std::span<const std::uint8_t> blockAndSum);

// The command report, `outputLength` bytes long; empty when the command does not fit.
std::vector<std::uint8_t> ComposeCommandReport(std::uint8_t reportId, std::uint8_t command,
                                               std::uint16_t parameter, const std::uint8_t* data,
                                               int length, int outputLength);

// A memory-data input report (code 3): the address, the bytes, bounded by the report's size.
struct MemoryData {
    std::uint16_t address = 0;
    std::span<const std::uint8_t> bytes;
};
// False when the report is too short for the length it names.
bool ParseMemoryData(std::span<const std::uint8_t> data, MemoryData& out);

}  // namespace vt
