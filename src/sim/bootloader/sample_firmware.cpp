/*
 * Builds the firmware image and file name that a simulated bootloader is fed. The image starts
 * fully erased, gets a repeatable program pattern, and then has its version data written over that
 * pattern, so the fill must come first. Kind 1 carries the version as text in a summed identity
 * block; the other kind holds it as two bytes, high byte first.
 */
#include "sim/bootloader/sample_firmware.h"

#include <algorithm>
#include <cstdio>

#include "firmware/firmware_image.h"
#include "firmware/kind1_packet.h"
#include "firmware/kind2_packet.h"
#include "sim/bootloader/flash_version.h"

namespace vt::firmware::sim {

namespace {

void FillProgram(FirmwareImageBytes& image, std::size_t begin, std::size_t end,
                 std::uint16_t version) {
    // The mask keeps each byte below 0x80, so no pattern byte looks erased. At 0xC000 with version
    // 0x0105 the sum is 0x54105, which gives 0x05.
    for (std::size_t a = begin; a < end; ++a)
        image[a] = static_cast<std::uint8_t>((a * 7 + version) & 0x7F);
}

void WriteIdentity(FirmwareImageBytes& image, std::string_view name, std::uint16_t version) {
    // The first four bytes are left free for the sum, which is known only once the text is in
    // place.
    std::size_t at = kIdentityAddress + 4;
    for (std::uint8_t b : kIdentityMarker) image[at++] = b;
    for (char c : name) image[at++] = static_cast<std::uint8_t>(c);
    image[at++] = 0;
    image[at++] = kIdentityVersionTag;
    for (char c : IdentityVersionText(version)) image[at++] = static_cast<std::uint8_t>(c);
    image[at] = 0;
    // The sum also covers pattern bytes between the text and the end of the block, so it depends
    // on the earlier fill. It is stored low byte first: 0x1234 becomes 34 12 00 00.
    std::uint32_t sum = 0;
    for (std::size_t a = kIdentityAddress + 4; a < kIdentitySumEnd; ++a) sum += image[a];
    for (int i = 0; i < 4; ++i)
        image[kIdentityAddress + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

}  // namespace

std::unique_ptr<FirmwareImageBytes> SampleFirmwareImage(int bootloaderKind, std::string_view name,
                                                        std::uint16_t version) {
    auto image = std::make_unique<FirmwareImageBytes>();
    image->fill(0xFF);
    if (bootloaderKind == 1) {
        FillProgram(*image, kind1::kProgramStart, kind1::kProgramStart + kind1::kProgramSize,
                    version);
        WriteIdentity(*image, name, version);
    } else {
        FillProgram(*image, kind2::kRegionStart, kind2::kRegionEnd, version);
        (*image)[kMousePadVersionAddress] = static_cast<std::uint8_t>(version >> 8);
        (*image)[kMousePadVersionAddress + 1] = static_cast<std::uint8_t>(version);
    }
    return image;
}

std::string SampleFirmwareFileName(std::string_view prefix, std::uint16_t version,
                                   std::uint16_t checksum) {
    char tail[48];
    // Version 0x0105 with checksum 0xBEEF gives "SAMPLE-V1.05-0105-BEEF.hex".
    std::snprintf(tail, sizeof tail, "SAMPLE-V%X.%02X-%04X-%04X.hex", version >> 8, version & 0xFF,
                  version, checksum);
    return std::string(prefix) + tail;
}

}  // namespace vt::firmware::sim
