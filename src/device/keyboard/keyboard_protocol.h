#pragma once
// The keyboard's side of the command protocol: its report ids, its own command and notification
// codes, its feature reports, and the map of its settings memory. Every settings block ends in
// its block sum (platform/wire/block_sum.h); the profile records mirror the three regions byte
// for byte.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wire/block_sum.h"
#include "platform/wire/le_codec.h"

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

// Device information (kInfoReport). The keyboard may report more LEDs than it has; the program
// bounds the sizes by kMaxRows and kMaxColumns.
struct InfoReport {
    static constexpr std::size_t kSize = 7;
    static constexpr std::uint8_t kMaxRows = 8;
    static constexpr std::uint8_t kMaxColumns = 32;

    std::array<std::uint8_t, 2> unused{};
    std::uint8_t ledRows = 0;
    std::uint8_t ledColumns = 0;
    std::uint8_t table18Rows = 0;  // the size of feature report 18, which is kept but not used
    std::uint8_t table18Columns = 0;
    std::uint8_t flags = 0;  // bits 2-4: the keyboard layout, 0..6; 7 stands for 0

    int Layout() const { return (flags >> 2) & 7; }

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.unused);
        io.Field(self.ledRows);
        io.Field(self.ledColumns);
        io.Field(self.table18Rows);
        io.Field(self.table18Columns);
        io.Field(self.flags);
    }
};
static_assert(wire::SizeOf<InfoReport>() == InfoReport::kSize);

inline constexpr int kModeCount = 5;  // lighting modes

// Lighting effects: the effect byte of a mode's lighting record.
inline constexpr int kLightenedEffect = 0;
inline constexpr int kBreathingEffect = 1;
inline constexpr int kReactiveEffect = 2;
inline constexpr int kScrollEffect = 3;
inline constexpr int kRippleEffect = 4;
inline constexpr int kRadarEffect = 5;
inline constexpr int kFireworksEffect = 6;
inline constexpr int kBlinkEffect = 7;
inline constexpr int kWaveEffect = 8;
inline constexpr int kCustomiseEffect = 9;  // per-key colours from the mode's colour map
inline constexpr int kEffectCount = 10;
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
