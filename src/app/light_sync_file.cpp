#include "app/light_sync_file.h"

#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_notice.h"
#include "platform/wire/le_codec.h"

namespace vt::light_sync {

namespace {

constexpr std::uint16_t kChecksumStart = 0x5678;

// 0xRRGGBB as written in the defaults -> 0x00BBGGRR.
constexpr std::int32_t FromRgb(std::uint32_t rgb) {
    return static_cast<std::int32_t>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0] | at[1] << 8 | at[2] << 16) |
           static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

LightSyncRecord DefaultRecord() {
    LightSyncRecord record;
    record.effect = 1;
    record.random = 0;
    record.brightness = 3;
    record.speed = 1;
    record.deviceKinds = 0;
    record.colour = FromRgb(0x00FFAA);
    constexpr std::array<std::uint32_t, 9> kUser = {
        0xFF0000, 0xFF7F00, 0xFFFF00, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x00FFAA, 0x000000};
    for (std::size_t i = 0; i < kUser.size(); ++i) record.userColours[i] = FromRgb(kUser[i]);
    return record;
}

std::array<std::uint8_t, kFileSize> Encode(const LightSyncRecord& record) {
    std::array<std::uint8_t, kFileSize> bytes{};
    bytes[0] = record.effect;
    bytes[1] = record.random;
    bytes[2] = record.brightness;
    bytes[3] = record.speed;
    Put32(&bytes[4], record.deviceKinds);
    Put32(&bytes[8], static_cast<std::uint32_t>(record.colour));
    for (std::size_t i = 0; i < record.userColours.size(); ++i)
        Put32(&bytes[12 + 4 * i], static_cast<std::uint32_t>(record.userColours[i]));
    const std::uint16_t sum =
        wire::Sum16(kChecksumStart, std::span<const std::uint8_t>(bytes).first(kRecordSize));
    bytes[kRecordSize] = static_cast<std::uint8_t>(sum);
    bytes[kRecordSize + 1] = static_cast<std::uint8_t>(sum >> 8);
    return bytes;
}

std::optional<LightSyncRecord> Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kFileSize) return std::nullopt;
    const std::uint16_t sum = wire::Sum16(kChecksumStart, bytes.first(kRecordSize));
    if ((bytes[kRecordSize] | bytes[kRecordSize + 1] << 8) != sum) return std::nullopt;
    LightSyncRecord record;
    record.effect = bytes[0];
    record.random = bytes[1];
    record.brightness = bytes[2];
    record.speed = bytes[3];
    record.deviceKinds = Get32(&bytes[4]);
    record.colour = static_cast<std::int32_t>(Get32(&bytes[8]));
    for (std::size_t i = 0; i < record.userColours.size(); ++i)
        record.userColours[i] = static_cast<std::int32_t>(Get32(&bytes[12 + 4 * i]));
    return record;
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
    if (!decoded) return LoadResult::Replace;
    record = *decoded;
    return LoadResult::Loaded;
}

bool Save(const std::filesystem::path& file, const LightSyncRecord& record) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    const auto bytes = Encode(record);
    return WriteFileAtomic(file, bytes);
}

}  // namespace vt::light_sync
