#pragma once
// The tests a firmware file must pass before anything is written to a device: it reads as a
// HEX image (name ending in "hex" in any case, well-formed records), its name (without folder)
// matches the device's scan format and carries the image's checksum, the version in the name is
// one this program talks to (a device left with another could not be used afterwards), and the
// image is for the device: for the keyboard's bootloader it carries the device's identity with
// the version from the name; the mouse pad's images carry none, so they must hold data inside
// the region its bootloader programs and nothing but erased bytes (0xFF) outside it.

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
    std::uint16_t minVersion = 0;      // the versions the program talks to, both included
    std::uint16_t maxVersion = 0xFFFF;
};

enum class FirmwareFileVerdict {
    kAccepted,
    kUnreadable,          // wrong extension, unreadable or malformed HEX
    kNameMismatch,        // the name does not yield both numbers
    kChecksumMismatch,    // the checksum in the name is not the image's
    kIdentityMismatch,    // kind 1: no identity block for the device's name and version;
                          // kind 2: no data in, or data outside, the programmed region
    kVersionUnsupported,  // the version is outside the rules' range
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
