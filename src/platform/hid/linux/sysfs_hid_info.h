#pragma once
// What sysfs tells about a hidraw node, read from plain files so that it works on any tree that
// has the kernel's layout: <usb device>/<interface>/<hid device>/hidraw/hidrawN.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt::hid {

struct SysfsHidInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;  // bcdDevice of the USB device; 0 when not on USB
    std::string product;        // USB product string, else the HID name
    std::string busIdentity;    // "busnum-devnum" of the USB device, else the HID device's name
    int busNumber = -1;         // for the usbfs node; -1 when not on USB
    int deviceNumber = -1;
    std::vector<std::uint8_t> reportDescriptor;  // empty when sysfs has none
};

// `hidrawSyspath` is the node's own sysfs folder (.../hidraw/hidrawN). Nullopt when the HID
// device's uevent cannot be read or names no HID_ID.
std::optional<SysfsHidInfo> ReadSysfsHidInfo(const std::filesystem::path& hidrawSyspath);

}  // namespace vt::hid
