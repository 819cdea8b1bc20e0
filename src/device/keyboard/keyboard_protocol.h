#pragma once
// The keyboard's side of the command protocol: its report ids, its own command and notification
// codes, its feature reports, and the map of its settings memory. Every settings block ends in
// its block sum (platform/wire/block_sum.h); the profile records mirror the three regions byte
// for byte.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wire/block_sum.h"

namespace vt::keyboard {

inline constexpr std::uint8_t kCommandReportId = 9;

// Commands beside the shared ones (device/command_report.h).
enum Command : std::uint8_t {
    kWriteKeyTables = 4,  // memory write used for the key tables
    kBeginMapUpload = 0x21,
    kEndMapUpload = 0x22,  // data: indicator preview flags, 1 when not the active profile
    kLeavePreview = 0x23,
    kResetSettings = 0x71,
};
// Notification: the settings were changed on the keyboard itself.
inline constexpr std::uint8_t kSettingsChanged = 0x72;

// Feature reports.
enum FeatureReport : std::uint8_t {
    kInfoReport = 16,
    kKeyToLedReport = 17,
    kTable18Report = 18,
    kLiveColoursReport = 19,
    kHeaderReport = 20,  // the header block, as at kHeaderAddress
    kMapsReport = 21,    // the colour-map block, as at kMapsAddress
    kUploadStatusReport = 22,
    kStateLedReport = 24,
    kMapUploadReport = 32,  // + mode: one colour map, live
};

inline constexpr int kModeCount = 5;  // lighting modes
inline constexpr int kKeyTableCount = 5;

// Settings header: 0x000-0x03E.
inline constexpr std::uint16_t kHeaderAddress = 0x000;
inline constexpr std::size_t kHeaderBytes = 61;
inline constexpr std::size_t kHeaderSize = kHeaderBytes + wire::kBlockSumBytes;
inline constexpr std::size_t kHeaderWindowsLock = 0;  // non-zero: Windows key locked
inline constexpr std::size_t kHeaderCurrentMode = 5;
inline constexpr std::size_t kHeaderModeRecords = 6;  // kModeCount lighting records

// Colour maps: 0x100-0x8CC, one map per mode, each three planes (red, green, blue) of
// kMapRows x kMapColumns bytes, then one block sum over all of them.
inline constexpr std::uint16_t kMapsAddress = 0x100;
inline constexpr int kMapRows = 7;
inline constexpr int kMapColumns = 19;
inline constexpr std::size_t kMapPlaneBytes = kMapRows * kMapColumns;
inline constexpr std::size_t kMapBytes = 3 * kMapPlaneBytes;
inline constexpr std::size_t kMapsBytes = kModeCount * kMapBytes;
inline constexpr std::size_t kMapsSize = kMapsBytes + wire::kBlockSumBytes;

// Key tables: 0xB00-0xFFF, one per programmable key: its function block and a block sum each.
inline constexpr std::uint16_t kKeysAddress = 0xB00;
inline constexpr std::size_t kKeyTableBytes = 254;
inline constexpr std::size_t kKeyTableSize = kKeyTableBytes + wire::kBlockSumBytes;
inline constexpr std::size_t kKeysSize = kKeyTableCount * kKeyTableSize;

static_assert(kHeaderSize == 63 && kMapBytes == 399 && kMapsSize == 1997 && kKeysSize == 1280);
static_assert(kHeaderAddress + kHeaderSize <= kMapsAddress);
static_assert(kMapsAddress + kMapsSize <= kKeysAddress);
static_assert(kKeysAddress + kKeysSize == 0x1000);

using HeaderBlock = std::array<std::uint8_t, kHeaderSize>;
using MapsBlock = std::array<std::uint8_t, kMapsSize>;
using KeyTables = std::array<std::uint8_t, kKeysSize>;

}  // namespace vt::keyboard
