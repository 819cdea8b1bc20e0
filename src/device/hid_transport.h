#pragma once
// The wire level between a device object and its HID device: the command output report, the
// input report that answers it (both laid out in command_report.h), feature reports and the
// timing rules. The transfers themselves are Device members (hid_transport.cpp); the encoding
// here is plain functions so it can be checked on its own.
//
// The device's output report length (64 bytes) is written; a memory-data answer's length above
// 59 is taken as 59.

#include <cstdint>
#include <span>
#include <vector>

#include "device/command_report.h"

namespace vt {

inline constexpr int kCommandBufferSize = 256;
inline constexpr int kMaxCommandData = 251;
inline constexpr int kMemoryChunk = 59;
inline constexpr int kReportLength = 64;  // input and output, report id included
inline constexpr int kInputDataLength = 63;
inline constexpr int kCommandTimeoutMs = 5000;
inline constexpr int kIoGapMs = 2;
static_assert(commands::CommandHeader::kSize + kMaxCommandData == kCommandBufferSize);
static_assert(commands::MemoryAnswerHeader::kSize + kMemoryChunk == kInputDataLength);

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
