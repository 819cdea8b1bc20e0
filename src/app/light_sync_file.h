#pragma once
// The light-sync record on disk: the 48-byte record (LightSyncRecord, lighting_exchange.h) and a
// 16-bit little-endian checksum, 0x5678 plus the sum of the record's bytes, 50 bytes in all.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "device/keyboard/lighting_exchange.h"

namespace vt::light_sync {

inline constexpr std::size_t kRecordSize = LightSyncRecord::kSize;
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
