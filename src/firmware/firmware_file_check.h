#pragma once
// The tests a firmware file must pass before anything is written to a device: it reads as a
// HEX image (name ending in exactly "hex" or "HEX", well-formed records), its name (without
// folder) matches the device's scan format and carries the image's checksum, and for the
// keyboard's bootloader the image carries the device's identity with the version from the name.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "firmware/firmware_image.h"

namespace vt::firmware {

// What a device says about its firmware files.
struct FirmwareFileRules {
    int bootloaderKind = 0;            // 1 or 2
    const char* scanFormat = nullptr;  // yields the version, then the checksum (two %x fields)
    const char* imageName = nullptr;   // identity name tested for kind 1
};

enum class FirmwareFileVerdict {
    kAccepted,
    kUnreadable,        // wrong extension, unreadable or malformed HEX
    kNameMismatch,      // the name does not yield both numbers
    kChecksumMismatch,  // the checksum in the name is not the image's
    kIdentityMismatch,  // kind 1: no identity block for the device's name and version
};

struct FirmwareFileCheck {
    FirmwareFileVerdict verdict = FirmwareFileVerdict::kUnreadable;
    std::uint16_t version = 0;  // from the name, once scanned
};

// The version and checksum in a file name (without folder); nullopt unless both scan.
struct FirmwareNameFields {
    std::uint16_t version = 0;
    std::uint16_t checksum = 0;
};
std::optional<FirmwareNameFields> ScanFirmwareName(const std::string& fileName,
                                                   const char* scanFormat);

// Reads the file into image (from lines when given) and runs every test.
FirmwareFileCheck CheckFirmwareFile(FirmwareImage& image, const std::filesystem::path& file,
                                    const std::vector<std::string>* lines,
                                    const FirmwareFileRules& rules);

}  // namespace vt::firmware
