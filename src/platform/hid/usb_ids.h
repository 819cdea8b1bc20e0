#pragma once
// The USB identities of the devices the program drives, and the usage pages of their HID
// interfaces: the device classes claim by them, the simulated devices present them and the
// trace names devices by them.

#include <cstdint>

namespace vt::hid {

inline constexpr std::uint16_t kVendorId = 0x3938;
inline constexpr std::uint16_t kKeyboardProductId = 0x1130;
inline constexpr std::uint16_t kMousePadProductId = 0x1131;

// The mouse pad's bootloader is a USB device of its own.
inline constexpr std::uint16_t kPadBootVendorId = 0x062A;
inline constexpr std::uint16_t kPadBootProductId = 0x32AB;

inline constexpr std::uint16_t kKeyboardUsagePage = 0xFF19;      // the settings interface
inline constexpr std::uint16_t kKeyboardBootUsagePage = 0x01FF;  // its bootloader interface
inline constexpr std::uint16_t kMousePadUsagePage = 0xFF32;      // also the pad's bootloader

}  // namespace vt::hid
