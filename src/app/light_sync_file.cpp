/*
 * Converts the light-sync record to and from its file image, and loads and saves that image.
 * Encode and Decode share the checksum rule and touch no file; Load and Save add the disk access.
 * Load tells a file it could not read from one with bad content, so that the caller can avoid
 * overwriting the first.
 */
#include "app/light_sync_file.h"

#include <vector>

#include "platform/atomic_file.h"
#include "platform/colour.h"
#include "platform/file_notice.h"
#include "platform/wire/le_codec.h"

namespace vt::light_sync {

namespace {

// Because the start is not zero, a file of nothing but zeros fails the check: its sum is 0x5678,
// its stored checksum 0.
constexpr std::uint16_t kChecksumStart = 0x5678;

// A default written as 0xRRGGBB, as the record keeps it.
constexpr std::int32_t FromRgb(std::uint32_t rgb) {
    return static_cast<std::int32_t>(RgbToColour(rgb));
}

}  // namespace

LightSyncRecord DefaultRecord() {
    LightSyncRecord record;
    record.effect = LightSyncRecord::kBreathing;
    record.random = 0;
    record.brightness = 3;
    record.speed = 1;
    record.deviceKinds = 0;
    record.colour = FromRgb(0x00FFAA);
    // The eighth entry equals the default colour, so the page shows that swatch as selected for a
    // default record.
    constexpr std::array<std::uint32_t, 9> kUser = {
        0xFF0000, 0xFF7F00, 0xFFFF00, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x00FFAA, 0x000000};
    for (std::size_t i = 0; i < kUser.size(); ++i) record.userColours[i] = FromRgb(kUser[i]);
    return record;
}

std::array<std::uint8_t, kFileSize> Encode(const LightSyncRecord& record) {
    std::array<std::uint8_t, kFileSize> bytes{};
    wire::WriteRecord(record, std::span(bytes).first<kRecordSize>());
    const std::uint16_t sum =
        wire::Sum16(kChecksumStart, std::span<const std::uint8_t>(bytes).first(kRecordSize));
    // Low byte first: a sum of 0x5A12 is stored as 0x12, 0x5A.
    bytes[kRecordSize] = static_cast<std::uint8_t>(sum);
    bytes[kRecordSize + 1] = static_cast<std::uint8_t>(sum >> 8);
    return bytes;
}

std::optional<LightSyncRecord> Decode(std::span<const std::uint8_t> bytes) {
    // The size comes first, as the accesses below need all the bytes to be there.
    if (bytes.size() != kFileSize) return std::nullopt;
    const std::uint16_t sum = wire::Sum16(kChecksumStart, bytes.first(kRecordSize));
    if ((bytes[kRecordSize] | bytes[kRecordSize + 1] << 8) != sum) return std::nullopt;
    return wire::ReadRecord<LightSyncRecord>(bytes.first<kRecordSize>());
}

LoadResult Load(const std::filesystem::path& file, LightSyncRecord& record) {
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadWholeFile(file, kFileSize, bytes);
    if (read.status == ReadStatus::Unreadable) {
        ReportUnreadableFile(file, read.error);
        return LoadResult::Unreadable;
    }
    const std::optional<LightSyncRecord> decoded =
        read.status == ReadStatus::Ok ? Decode(bytes) : std::nullopt;
    // The caller's record is written only on success; on the other results it keeps its old
    // content.
    if (!decoded) return LoadResult::Replace;
    record = *decoded;
    return LoadResult::Loaded;
}

bool Save(const std::filesystem::path& file, const LightSyncRecord& record) {
    // An error here is not lost: without the folder the write below fails and returns false.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    const auto bytes = Encode(record);
    return WriteFileAtomic(file, bytes);
}

}  // namespace vt::light_sync
