#pragma once
// The light-sync record on disk: 48 little-endian bytes (effect, random mode, brightness, speed,
// device kinds u32, colour u32, nine user colours u32) and a 16-bit checksum, 0x5678 plus the sum
// of the record's bytes, 50 bytes in all.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "device/keyboard/lighting_exchange.h"

namespace vt::light_sync {

inline constexpr std::size_t kRecordSize = 48;
inline constexpr std::size_t kFileSize = kRecordSize + 2;
inline constexpr const char* kFileName = "lightSyncData.bin";

LightSyncRecord DefaultRecord();
std::array<std::uint8_t, kFileSize> Encode(const LightSyncRecord& record);
// Null unless `bytes` is exactly one file with a matching checksum.
std::optional<LightSyncRecord> Decode(std::span<const std::uint8_t> bytes);

// How loading went: a missing or damaged file is to be replaced by the defaults; a file that
// exists but cannot be read is left as it is and named once (file_notice.h).
enum class LoadResult { Loaded, Replace, Unreadable };
LoadResult Load(const std::filesystem::path& file, LightSyncRecord& record);
// Creates the folder when needed and writes the file whole; false when that failed.
bool Save(const std::filesystem::path& file, const LightSyncRecord& record);

}  // namespace vt::light_sync
