/*
 * Describes the mouse pad to the general device code in one compile-time constant, which
 * MousePadDevice hands to its base class.
 */
#pragma once
// The RGB mouse pad's constant facts.

#include "device/device_descriptor.h"
#include "device/mousepad/mouse_pad_protocol.h"
#include "platform/hid/usb_ids.h"

namespace vt {

inline constexpr PageTableEntry kMousePadPages[] = {{89, 138}};
inline constexpr const char* kMousePadImages[] = {"HVM205/Device_image.bmp"};

inline constexpr DeviceDescriptor kMousePadDescriptor{
    .vendorId = hid::kVendorId,
    .productId = hid::kMousePadProductId,
    .usagePage = hid::kMousePadUsagePage,
    .commandReportId = pad::kCommandReportId,
    .keepAliveReportId = 63,
    .minFirmwareVersion = 1,
    .maxFirmwareVersion = 153,
    .displayNameRow = 235,
    .pages = kMousePadPages,
    .deviceImageFiles = kMousePadImages,
    .profileIniName = "Config_HVM205.ini",
    .profileFileExtension = ".HVM205",
    .profileFileDescription = "HVM205 Profile",
    .hasLightSync = true,
    .lightSyncKindMask = 4,
    .supportsFirmwareUpdate = true,
    .bootloaderKind = 2,
    .firmwareFileDescription = "HVM205 Firmware file",
    .firmwareFileMask = "Tovu-HVM205-QX271NR-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?",
    .firmwareFileScan = "Tovu-HVM205-QX271NR-%*[^-]-%*[^.].%*[^-]-%04x-%04x.hex",
    .firmwareImageName = nullptr,
};

}  // namespace vt
