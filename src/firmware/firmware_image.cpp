/*
 * Loads Intel HEX text into a 64 KiB image and tests it. Read replaces bytes and checksum
 * together, and only after the whole text has parsed; Checksum and CheckIdentity then work on that
 * state. The free functions at the end apply the same steps to one process-wide image.
 */
#include "firmware/firmware_image.h"

#include <algorithm>
#include <memory>

#include "platform/atomic_file.h"

namespace vt::firmware {

namespace {

// A full 64 KiB image is about 180 KB of HEX text; anything far larger is not a firmware file.
constexpr std::uintmax_t kMaxHexFileBytes = 8u << 20;

// Any case, as the open dialog's filter and the server's listing take it.
bool HasHexExtension(const std::filesystem::path& fileName) {
    const std::u8string name = fileName.u8string();
    if (name.size() < 3) return false;
    // Only the last three characters count, so no dot is required. Adding 32 turns 'H' (0x48) into
    // 'h' (0x68).
    const std::u8string_view tail = std::u8string_view(name).substr(name.size() - 3);
    return std::equal(tail.begin(), tail.end(), u8"hex", [](char8_t a, char8_t b) {
        return (a >= u8'A' && a <= u8'Z' ? static_cast<char8_t>(a + 32) : a) == b;
    });
}

}  // namespace

FirmwareImage::FirmwareImage() {
    // Addresses that hold no data read as erased flash, 0xFF.
    bytes_.fill(0xFF);
    checksum_ = Sum16(bytes_);
}

bool FirmwareImage::Read(const std::filesystem::path& fileName,
                         const std::vector<std::string>* lines) {
    if (fileName.empty() || !HasHexExtension(fileName)) return true;
    std::vector<std::string> fileLines;
    if (lines == nullptr) {
        const auto data = ReadFileBytes(fileName, kMaxHexFileBytes);
        if (!data) return true;
        fileLines = SplitHexText(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        // fileLines is declared outside this block because lines points to it until parsing ends.
        lines = &fileLines;
    }
    // Parsing goes to a separate buffer, so malformed text cannot leave a half-changed image.
    auto parsed = std::make_unique<FirmwareImageBytes>();
    if (!ParseHexLines(*lines, *parsed).ok) return true;
    bytes_ = *parsed;
    checksum_ = Sum16(bytes_);
    return false;
}

std::string IdentityVersionText(std::uint16_t version) {
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) {
        // Nibbles above 9 do not become letters: 0xA gives 0x3A, a colon, so 0x010A is spelled
        // "01.0:".
        text.push_back(static_cast<char>(0x30 | ((version >> shift) & 0xF)));
        if (shift == 8) text.push_back('.');
    }
    return text;
}

// From 0x8000 the block holds a four-byte sum, the marker, the name, a zero, the version tag, the
// version text and a zero. For a three-letter name the name starts at 0x8009, the tag is at
// 0x800D, the version at 0x800E and the last zero at 0x8013.
bool FirmwareImage::CheckIdentity(std::string_view name, std::uint16_t version) const {
    // A zero ends the name in the block, so a name containing one cannot be matched reliably.
    if (name.find('\0') != std::string_view::npos) return false;
    const std::size_t n = name.size();
    const std::size_t nameAt = kIdentityAddress + 4 + kIdentityMarker.size();
    const std::size_t tagAt = nameAt + n + 1;
    const std::size_t versionAt = tagAt + 1;
    const std::string versionText = IdentityVersionText(version);
    const std::size_t endAt = versionAt + versionText.size();
    // Must precede the comparisons below: it keeps their reads inside the array and the summed
    // range.
    if (endAt >= kIdentitySumEnd) return false;

    if (!std::equal(kIdentityMarker.begin(), kIdentityMarker.end(),
                    bytes_.begin() + kIdentityAddress + 4))
        return false;
    if (!std::equal(name.begin(), name.end(), bytes_.begin() + nameAt,
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
        return false;
    if (bytes_[nameAt + n] != 0 || bytes_[tagAt] != kIdentityVersionTag) return false;
    if (!std::equal(versionText.begin(), versionText.end(), bytes_.begin() + versionAt,
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
        return false;
    if (bytes_[endAt] != 0) return false;

    std::uint32_t sum = 0;
    // The stored sum is little-endian: bytes 10 02 00 00 mean 0x0210. Subtracting every covered
    // byte leaves zero only if it matches; the sum's own four bytes are excluded.
    for (int i = 0; i < 4; ++i)
        sum |= static_cast<std::uint32_t>(bytes_[kIdentityAddress + i]) << (8 * i);
    for (std::size_t a = kIdentityAddress + 4; a < kIdentitySumEnd; ++a) sum -= bytes_[a];
    return sum == 0;
}

FirmwareImage& TheFirmwareImage() {
    // Built on first use and shared by all callers, so each successful read replaces what the
    // others see.
    static FirmwareImage image;
    return image;
}

bool ReadFirmwareImage(const std::filesystem::path& fileName,
                       const std::vector<std::string>* lines) {
    return TheFirmwareImage().Read(fileName, lines);
}

std::uint16_t ImageChecksum() {
    return TheFirmwareImage().Checksum();
}

bool CheckImageIdentity(std::string_view name, std::uint16_t version) {
    return TheFirmwareImage().CheckIdentity(name, version);
}

}  // namespace vt::firmware
