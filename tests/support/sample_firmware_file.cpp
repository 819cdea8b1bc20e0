/*
 * Builds a sample firmware image for a device kind and writes it as hex lines, filling in a name
 * and image identity the caller left empty.
 */
#include "sample_firmware_file.h"

#include <gtest/gtest.h>

#include "firmware/hex_writer.h"
#include "platform/atomic_file.h"
#include "sim/bootloader/sample_firmware.h"

namespace vt::test {

std::filesystem::path WriteSampleFirmwareFile(const std::filesystem::path& folder,
                                              const DeviceDescriptor& facts, std::uint16_t version,
                                              std::string name, std::string_view imageName) {
    const std::string mask = facts.firmwareFileMask;
    // The descriptor's name may be null, and a string_view must not be built from null.
    if (imageName.empty() && facts.firmwareImageName) imageName = facts.firmwareImageName;
    const auto image = firmware::sim::SampleFirmwareImage(facts.bootloaderKind, imageName, version);
    if (name.empty())
        name = firmware::sim::SampleFirmwareFileName(mask.substr(0, mask.find('?')), version,
                                                     firmware::Sum16(*image));
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(folder);
    // A failed write is recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(WriteFileAtomic(
        path, firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size()))));
    return path;
}

}  // namespace vt::test
