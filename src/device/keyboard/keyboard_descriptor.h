/*
 * Gathers the keyboard's fixed identity, file names and firmware file patterns in one compile-time
 * descriptor, which KeyboardDevice hands to its base class and later reads back for the report id
 * and the picture list.
 */
#pragma once
// The gaming keyboard's constant facts.

#include "device/device_descriptor.h"
#include "device/keyboard/keyboard_protocol.h"
#include "platform/hid/usb_ids.h"

namespace vt {

inline constexpr PageTableEntry kKeyboardPages[] = {{87, 91}, {88, 88}, {89, 138}};

// By the layout the keyboard reports (KeyboardInformation::Layout): US, UK, FRA, GER, ITA, SPA,
// US1.
inline constexpr const char* kKeyboardImages[] = {
    "HVK205/Device_image.bmp",     "HVK205/Device_image_UK.bmp",  "HVK205/Device_image_FRA.bmp",
    "HVK205/Device_image_GER.bmp", "HVK205/Device_image_ITA.bmp", "HVK205/Device_image_SPA.bmp",
    "HVK205/Device_image_US1.bmp"};

// The question marks in the mask are escaped because two of them followed by a dash form a
// trigraph. In the scan pattern the starred fields are skipped, so only the last two hexadecimal
// fields, up to four digits each, yield values.
inline constexpr DeviceDescriptor kKeyboardDescriptor{
    .vendorId = hid::kVendorId,
    .productId = hid::kKeyboardProductId,
    .usagePage = hid::kKeyboardUsagePage,
    .commandReportId = keyboard::kCommandReportId,
    .keepAliveReportId = 63,
    .minFirmwareVersion = 2,
    .maxFirmwareVersion = 153,
    .displayNameRow = 126,
    .pages = kKeyboardPages,
    .deviceImageFiles = kKeyboardImages,
    .profileIniName = "Config_HVK205.ini",
    .profileFileExtension = ".HVK205",
    .profileFileDescription = "HVK205 Profile",
    .hasLightSync = true,
    .lightSyncKindMask = 1,
    .supportsFirmwareUpdate = true,
    .bootloaderKind = 1,
    .firmwareFileDescription = "HVK205 Firmware file",
    .firmwareFileMask = "Tovu-HVK205-QX440LT-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?",
    .firmwareFileScan = "Tovu-HVK205-QX440LT-%*[^-]-%*[^.].%*[^-]-%04x-%04x.hex",
    .firmwareImageName = "Tovu Gaming Keyboard-J27(QX440LT)",
};

}  // namespace vt
