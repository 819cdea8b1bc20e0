#include "firmware/firmware_file_check.h"

#include <cstdio>

namespace vt::firmware {

std::optional<FirmwareNameFields> ScanFirmwareName(const std::string& fileName,
                                                   const char* scanFormat) {
    if (scanFormat == nullptr) return std::nullopt;
    unsigned version = 0;
    unsigned checksum = 0;
    // Both fields are required: a name that yields only the version has no checksum to test.
    if (std::sscanf(fileName.c_str(), scanFormat, &version, &checksum) != 2) return std::nullopt;
    if (version > 0xFFFF || checksum > 0xFFFF) return std::nullopt;
    return FirmwareNameFields{static_cast<std::uint16_t>(version),
                              static_cast<std::uint16_t>(checksum)};
}

FirmwareFileCheck CheckFirmwareFile(FirmwareImage& image, const std::filesystem::path& file,
                                    const std::vector<std::string>* lines,
                                    const FirmwareFileRules& rules) {
    FirmwareFileCheck check;
    if (image.Read(file, lines)) return check;
    const auto fields = ScanFirmwareName(file.filename().string(), rules.scanFormat);
    if (!fields) {
        check.verdict = FirmwareFileVerdict::kNameMismatch;
        return check;
    }
    check.version = fields->version;
    if (fields->checksum != image.Checksum()) {
        check.verdict = FirmwareFileVerdict::kChecksumMismatch;
    } else if (rules.bootloaderKind == 1 &&
               (rules.imageName == nullptr ||
                !image.CheckIdentity(rules.imageName, fields->version))) {
        check.verdict = FirmwareFileVerdict::kIdentityMismatch;
    } else {
        check.verdict = FirmwareFileVerdict::kAccepted;
    }
    return check;
}

}  // namespace vt::firmware
