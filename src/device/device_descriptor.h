#pragma once
// DeviceDescriptor: the constant facts of one device kind, as data. Each kind declares one
// (kKeyboardDescriptor, kMousePadDescriptor) and hands it to Device; the generic code (claim
// test, transfers, version gate), the registry and the main window read it. Behaviour that
// differs between kinds stays in Device's virtual operations.

#include <cstdint>
#include <span>

namespace vt {

// One entry of a device's page table: language rows of the tab caption and the page caption.
struct PageTableEntry {
    std::int32_t tabRow;
    std::int32_t captionRow;
};

struct DeviceDescriptor {
    // The claim test: vendor and product ids, the vendor usage page (also the top-level usage),
    // and the command report id among the input and output values.
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint16_t usagePage;
    // Byte 0 of every command report.
    std::uint8_t commandReportId;
    // The 4-byte keep-alive feature report; 0 when the kind sends none.
    std::uint8_t keepAliveReportId = 0;
    // Firmware versions the program talks to; outside this range the device's I/O stays off.
    std::uint16_t minFirmwareVersion;
    std::uint16_t maxFirmwareVersion;

    // Language row of the device's name (captions, device menu, messages).
    int displayNameRow;
    // The device's pages in tab order; a light-sync tab follows them (at most 4 tabs).
    std::span<const PageTableEntry> pages;
    // The device picture of the main window by keyboard layout; entry 0 when the layout is not
    // known and for kinds without layouts.
    std::span<const char* const> deviceImageFiles;

    // The active-profile ini file and the extension of the five profile files in the config
    // folder; the extension and description also make the export and import dialogs' filter.
    const char* profileIniName;
    const char* profileFileExtension;
    const char* profileFileDescription;

    // Light sync: bit n of the mask set = the device reacts to sync kind n.
    bool hasLightSync = true;
    int lightSyncKindMask;
    // Key functions the key-function menu offers for this kind.
    bool hasSmartKey = false;
    bool hasLightEffectKey = false;
    bool hasMacroGroupSwitch = false;
    bool hasDpiShift = false;

    // Firmware update: the bootloader protocol (1 or 2), the file dialog's description and
    // wildcard, the scan format of a file name (yields the firmware version, then the image
    // checksum, each %04x) and the identity a kind-1 image must carry (null: none).
    bool supportsFirmwareUpdate;
    int bootloaderKind;
    const char* firmwareFileDescription;
    const char* firmwareFileMask;
    const char* firmwareFileScan;
    const char* firmwareImageName;
};

}  // namespace vt
