#pragma once
// Firmware files for the simulated devices, written where a test chooses them from.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "device/device_descriptor.h"

namespace vt::test {

// Writes into `folder` a sample image of `version` for the device kind `facts` describes, named
// by the kind's pattern (or `name`) and identified as the kind's image (or as `imageName`);
// returns the file's path.
std::filesystem::path WriteSampleFirmwareFile(const std::filesystem::path& folder,
                                              const DeviceDescriptor& facts, std::uint16_t version,
                                              std::string name = {},
                                              std::string_view imageName = {});

}  // namespace vt::test
