/*
 * Turns a StoreImage into the bytes of the store file and back, with the checksum stored low byte
 * first. Encoder and parser sum the same leading bytes from the same start value, so they must
 * change together.
 */
#include "macros/store_file.h"

namespace vt::macros {

namespace {

constexpr std::size_t kChecksumOffset = StoreImage::kSize;

std::uint16_t StoredChecksum(std::span<const std::uint8_t> file) {
    return static_cast<std::uint16_t>(file[kChecksumOffset] | file[kChecksumOffset + 1] << 8);
}

}  // namespace

std::vector<std::uint8_t> EncodeStoreFile(const StoreImage& image) {
    std::vector<std::uint8_t> file(kStoreFileSize);
    const std::span<std::uint8_t, kStoreFileSize> bytes(file);
    wire::WriteRecord(image, bytes.first<StoreImage::kSize>());
    const std::uint16_t sum = wire::Sum16(kStoreChecksumStart, bytes.first<StoreImage::kSize>());
    file[kChecksumOffset] = static_cast<std::uint8_t>(sum);
    file[kChecksumOffset + 1] = static_cast<std::uint8_t>(sum >> 8);
    return file;
}

std::optional<StoreImage> ParseStoreFile(std::span<const std::uint8_t> file) {
    // Must come first: StoredChecksum indexes the last two bytes without a size check.
    if (file.size() != kStoreFileSize) return std::nullopt;
    const auto body = file.first<StoreImage::kSize>();
    if (wire::Sum16(kStoreChecksumStart, body) != StoredChecksum(file)) return std::nullopt;
    StoreImage image = wire::ReadRecord<StoreImage>(body);
    // A matching checksum does not bound the count, so 101 is refused here.
    if (image.count > kMaxMacros) return std::nullopt;
    return image;
}

}  // namespace vt::macros
