#pragma once
// Report descriptors of the simulated devices, built item by item the way the devices' firmware
// declares them. Standard C++ only.

#include <cstdint>
#include <vector>

namespace vt::sim {

// Sizes of the keyboard's feature reports (data bytes, without the report id). Tables 18 and 19
// are declared for the largest LED matrix (8 rows, 32 columns); the keyboard answers a shorter
// read with the first bytes.
struct FeatureSize {
    std::uint8_t id;
    std::uint16_t size;
};
inline constexpr FeatureSize kKeyboardFeatures[] = {
    {16, 7},  {17, 256}, {18, 256}, {19, 768}, {20, 63},  {21, 1997}, {22, 1},
    {24, 12}, {32, 399}, {33, 399}, {34, 399}, {35, 399}, {36, 399},  {63, 4}};
inline constexpr FeatureSize kMousePadFeatures[] = {{32, 9}, {63, 4}};

// Vendor interface of the keyboard: usage page and usage 0xFF19, report id 9 (63 bytes in and
// out) and the feature reports above.
std::vector<std::uint8_t> KeyboardReportDescriptor();
// Second interface of the keyboard (its bootloader): usage page 0x01FF, usage 1, report id 5 with
// 63 bytes in and out, and an 8-byte feature report id 5 (7 data bytes).
std::vector<std::uint8_t> KeyboardBootReportDescriptor();
// Mouse pad: usage page and usage 0xFF32, report id 4 (63 bytes in and out), features 32 and 63.
std::vector<std::uint8_t> MousePadReportDescriptor();
// Mouse pad bootloader device: usage page 0xFF32, usage 0, no report ids, 36 bytes in and out.
std::vector<std::uint8_t> MousePadBootReportDescriptor();

}  // namespace vt::sim
