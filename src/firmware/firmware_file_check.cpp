/*
 * Decides whether a firmware file may be written to a device. CheckFirmwareFile loads the image,
 * takes version and checksum from the file name through ScanFirmwareName, and then compares them
 * with the contents and the device's rules. The first failing test sets the verdict.
 */
#include "firmware/firmware_file_check.h"

#include <algorithm>
#include <cstdio>

#include "firmware/kind2_packet.h"

namespace vt::firmware {

namespace {

bool ForTheDevice(const FirmwareImage& image, std::uint16_t version,
                  const FirmwareFileRules& rules) {
    // Without an identity name no kind 1 image can pass.
    if (rules.bootloaderKind == 1)
        return rules.imageName != nullptr && image.CheckIdentity(rules.imageName, version);
    // Everything outside the programmed region erased, something inside it.
    const auto& bytes = image.Bytes();
    const auto erased = [](std::uint8_t b) { return b == 0xFF; };
    // The third test is needed because an image of nothing but 0xFF would pass the first two.
    return std::all_of(bytes.begin(), bytes.begin() + kind2::kRegionStart, erased) &&
           std::all_of(bytes.begin() + kind2::kRegionEnd, bytes.end(), erased) &&
           !std::all_of(bytes.begin() + kind2::kRegionStart, bytes.begin() + kind2::kRegionEnd,
                        erased);
}

}  // namespace

std::optional<FirmwareNameFields> ScanFirmwareName(const std::string& fileName,
                                                   const char* scanFormat) {
    if (scanFormat == nullptr) return std::nullopt;
    unsigned version = 0;
    unsigned checksum = 0;
    // Both fields are required: a name that yields only the version has no checksum to test.
    if (std::sscanf(fileName.c_str(), scanFormat, &version, &checksum) != 2) return std::nullopt;
    // Larger values are refused, as narrowing would alter them: 0x10123 would turn into 0x0123.
    if (version > 0xFFFF || checksum > 0xFFFF) return std::nullopt;
    return FirmwareNameFields{static_cast<std::uint16_t>(version),
                              static_cast<std::uint16_t>(checksum)};
}

FirmwareFileCheck CheckFirmwareFile(FirmwareImage& image, const std::filesystem::path& file,
                                    const std::vector<std::string>* lines,
                                    const FirmwareFileRules& rules) {
    FirmwareFileCheck check;
    // Read returns true on failure, and check still holds its default verdict, kUnreadable. After
    // a successful read the image keeps the new contents even if a later test rejects them, so
    // callers must go by the verdict.
    if (image.Read(file, lines)) return check;
    const auto fields = ScanFirmwareName(file.filename().string(), rules.scanFormat);
    if (!fields) {
        check.verdict = FirmwareFileVerdict::kNameMismatch;
        return check;
    }
    // Set before the remaining tests, so a rejected file still reports its version.
    check.version = fields->version;
    if (fields->checksum != image.Checksum()) {
        check.verdict = FirmwareFileVerdict::kChecksumMismatch;
    } else if (!ForTheDevice(image, fields->version, rules)) {
        // Identity is tested before the range, so kVersionUnsupported means the image did match
        // the device.
        check.verdict = FirmwareFileVerdict::kIdentityMismatch;
    } else if (fields->version < rules.minVersion || fields->version > rules.maxVersion) {
        check.verdict = FirmwareFileVerdict::kVersionUnsupported;
    } else {
        check.verdict = FirmwareFileVerdict::kAccepted;
    }
    return check;
}

}  // namespace vt::firmware
