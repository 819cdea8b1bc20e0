#pragma once
// The firmware image: a 64 KiB picture of a device's program space read from Intel HEX text,
// its 16-bit checksum, and the identity block that keyboard images carry at 0x8000.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/hex_parser.h"

namespace vt::firmware {

// Layout of the identity block.
inline constexpr std::size_t kIdentityAddress = 0x8000;
inline constexpr std::size_t kIdentitySumEnd = 0xF000;  // the sum covers 0x8004..0xEFFF
inline constexpr std::array<std::uint8_t, 5> kIdentityMarker = {0x80, 0x19, 0x19, 0x80, 0x01};
inline constexpr std::uint8_t kIdentityVersionTag = 0x02;

class FirmwareImage {
  public:
    FirmwareImage();

    // Reads the image from lines when given (the file is then not opened, but its name is
    // still checked), else from the file. The name must end in "hex" in any case.
    // Returns true when the read FAILED; a failed read leaves the image and checksum as they
    // were.
    bool Read(const std::filesystem::path& fileName, const std::vector<std::string>* lines);

    // Checksum of the last successful read (of the filled image before any read).
    std::uint16_t Checksum() const { return checksum_; }

    // True when the image carries the identity block for name and version with a right sum.
    bool CheckIdentity(std::string_view name, std::uint16_t version) const;

    const FirmwareImageBytes& Bytes() const { return bytes_; }

  private:
    FirmwareImageBytes bytes_;
    std::uint16_t checksum_ = 0;
};

// The version as the identity block spells it: four characters 0x30 | nibble, from the
// highest nibble, with a point after the second ("01.23" for 0x0123).
std::string IdentityVersionText(std::uint16_t version);

// The process-wide image (one at a time) and the entry points the update driver calls.
FirmwareImage& TheFirmwareImage();
bool ReadFirmwareImage(const std::filesystem::path& fileName,
                       const std::vector<std::string>* lines);
std::uint16_t ImageChecksum();
bool CheckImageIdentity(std::string_view name, std::uint16_t version);

}  // namespace vt::firmware
