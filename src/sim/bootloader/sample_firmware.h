#pragma once
// Firmware files for the simulated devices: an image that each bootloader model accepts and
// that brings the device back with a chosen version, and a file name of the devices' pattern
// ("<prefix>SAMPLE-V<major>.<minor>-<version>-<checksum>.hex").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "firmware/hex_parser.h"

namespace vt::firmware::sim {

// Kind 1: the program area 0x8000..0xEFFF with the identity block for name and version. Kind 2:
// the program region 0xC000..0xF7FF ending in the version. Other bytes erased (0xFF).
std::unique_ptr<FirmwareImageBytes> SampleFirmwareImage(int bootloaderKind, std::string_view name,
                                                        std::uint16_t version);

// prefix is the fixed start of the device's file mask (up to its first wildcard).
std::string SampleFirmwareFileName(std::string_view prefix, std::uint16_t version,
                                   std::uint16_t checksum);

}  // namespace vt::firmware::sim
