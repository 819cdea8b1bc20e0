/*
 * Reads the keyboard's information tables and settings memory on attach and keeps both for the
 * rest of the program. OnAttach sends the status command, reads the information and then, once
 * command 0x23 succeeds, the memory image. A memory read hands no bytes to its caller: they arrive
 * as input reports, which HandleInputReport passes to KeyboardDeviceImage::Store. The information
 * is kept whole or reset whole, and infoValid_ tells which.
 */
#include "device/class_device_keyboard.h"

#include <algorithm>
#include <filesystem>

#include "device/device_runtime.h"
#include "device/hid_transport.h"

namespace vt {
namespace {

TClassDeviceKeyboard* keyboardInstance = nullptr;

// Both reports are read straight into info and keyToLed, so these counts must not exceed the sizes
// of those arrays.
constexpr std::uint16_t kInfoBytes = 7;
constexpr std::uint16_t kKeyToLedBytes = 256;

}  // namespace

bool KeyboardDeviceImage::Store(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    const std::span<std::uint8_t> regions[] = {header, maps, keys};
    const std::uint16_t starts[] = {kHeaderAddress, kMapsAddress, kKeysAddress};
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = starts[i];
        if (address < start) continue;
        const std::size_t offset = address - start;
        // The range must fit one region whole: 1 byte at 0x8CC has offset 1996 in maps and just
        // fits its 1997 bytes, while 2 bytes there fit no region and are refused.
        if (offset + bytes.size() > regions[i].size()) continue;
        std::copy(bytes.begin(), bytes.end(), regions[i].begin() + static_cast<long>(offset));
        return true;
    }
    return false;
}

void KeyboardInformation::Reset() {
    info.fill(0);
    table18.fill(0xFF);
    keyToLed.fill(0);
    liveColours.fill(0);
}

TClassDeviceKeyboard::TClassDeviceKeyboard() : TClassDevice(0x3938, 0x1130) {
    keyboardInstance = this;
    // Sets table18 to 0xFF, which the zero initialisers of the struct do not do.
    information_.Reset();
}

TClassDeviceKeyboard::~TClassDeviceKeyboard() {
    // A keyboard object constructed later may have taken over the pointer, which then has to stay.
    if (keyboardInstance == this) keyboardInstance = nullptr;
}

TClassDeviceKeyboard* TClassDeviceKeyboard::Instance() {
    return keyboardInstance;
}

bool TClassDeviceKeyboard::MatchesHidDevice(hid::HidDevice& device) {
    return MatchesHidDeviceWith(device, 0xFF19);
}

bool TClassDeviceKeyboard::ReadDeviceMemory(std::uint16_t address, std::uint16_t count) {
    if (!ioEnabled) return false;
    return TransferMemory(address, count, nullptr, 3);
}

bool TClassDeviceKeyboard::WriteDeviceMemory(std::uint16_t address, std::uint16_t count,
                                             const std::uint8_t* data, std::uint8_t command) {
    // Null data belongs to reads (command 3), so a write without a buffer is refused before
    // TransferMemory.
    if (!ioEnabled || !data || (command != 4 && command != 5)) return false;
    return TransferMemory(address, count, data, command);
}

bool TClassDeviceKeyboard::ReadDeviceImage() {
    if (!ioEnabled || !SendCommand(1, 0, nullptr, 0)) return false;
    // The feature report fills the region directly, the fallback memory read through
    // HandleInputReport. A failed region does not stop the later ones, so after a false result
    // image_ may mix new and old bytes.
    const bool header = GetFeatureReport(20, image_.header.data(),
                                         static_cast<std::uint16_t>(image_.header.size())) ||
                        ReadDeviceMemory(KeyboardDeviceImage::kHeaderAddress,
                                         static_cast<std::uint16_t>(image_.header.size()));
    const bool maps =
        GetFeatureReport(21, image_.maps.data(), static_cast<std::uint16_t>(image_.maps.size())) ||
        ReadDeviceMemory(KeyboardDeviceImage::kMapsAddress,
                         static_cast<std::uint16_t>(image_.maps.size()));
    const bool keys = ReadDeviceMemory(KeyboardDeviceImage::kKeysAddress,
                                       static_cast<std::uint16_t>(image_.keys.size()));
    return header && maps && keys;
}

bool TClassDeviceKeyboard::ReadDeviceInformation() {
    KeyboardInformation& info = information_;
    bool valid = GetFeatureReport(16, info.info.data(), kInfoBytes);
    if (valid) {
        // The clamps bound the table reads below: at most 8 * 32 * 3 = 768 bytes for liveColours
        // and 32 * 8 = 256 for table18, exactly the sizes of those arrays.
        info.info[2] = std::min<std::uint8_t>(info.info[2], 8);
        info.info[3] = std::min<std::uint8_t>(info.info[3], 32);
        info.info[4] = std::min<std::uint8_t>(info.info[4], 8);
        info.info[5] = std::min<std::uint8_t>(info.info[5], 32);
        // Layout 7 has no picture in DeviceImageFile. Clearing bits 2-4 turns it into layout 0 and
        // keeps the other bits: 0x1D becomes 0x01.
        if (info.Layout() == 7) info.info[6] = static_cast<std::uint8_t>(info.info[6] & ~0x1C);
        valid = info.info[2] && info.info[3] && info.info[4] && info.info[5];
    }
    valid = valid && GetFeatureReport(17, info.keyToLed.data(), kKeyToLedBytes);
    valid = valid && GetFeatureReport(19, info.liveColours.data(),
                                      static_cast<std::uint16_t>(info.Rows() * info.Columns() * 3));
    valid = valid && GetFeatureReport(18, info.table18.data(),
                                      static_cast<std::uint16_t>(info.info[5] * info.info[4]));
    // Drops the tables that were already read, so no half-filled information remains.
    if (!valid) info.Reset();
    infoValid_ = valid;
    return valid;
}

void TClassDeviceKeyboard::OnDetach() {
    infoValid_ = false;
    information_.Reset();
}

void TClassDeviceKeyboard::OnAttach() {
    infoValid_ = false;
    information_.Reset();
    if (ioEnabled && SendCommand(1, 0, nullptr, 0)) {
        infoValid_ = ReadDeviceInformation();
        if (SendCommand(0x23, 0, nullptr, 0)) ReadDeviceImage();
    }
    // Set whether or not the reads worked; InfoValid() tells if the information can be used.
    setupDone = true;
}

bool TClassDeviceKeyboard::HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                             std::uint16_t size) {
    // A report 9 of full length counts as handled whatever its code, even when its memory data
    // does not parse or lies outside the image.
    if (reportId != 9 || size != kInputDataLength) return false;
    if (data[0] == 3) {
        MemoryData memory;
        if (ParseMemoryData(std::span(data, size), memory))
            image_.Store(memory.address, memory.bytes);
    }
    return true;
}

void TClassDeviceKeyboard::DeleteDataFiles() {
    const std::filesystem::path& folder = Runtime().configFolder;
    // With an empty folder the names below would be relative, and files in the current directory
    // would be removed.
    if (folder.empty()) return;
    std::error_code error;
    // The error_code overload keeps a missing or locked file from throwing; the outcome is
    // ignored.
    std::filesystem::remove(folder / "Config_HVK205.ini", error);
    for (int i = 1; i <= kProfileCount; ++i)
        std::filesystem::remove(folder / ("Default" + std::to_string(i) + ".HVK205"), error);
}

std::string TClassDeviceKeyboard::DeviceImageFile() {
    static constexpr const char* kImages[] = {
        "HVK205/Device_image.bmp",     "HVK205/Device_image_UK.bmp",  "HVK205/Device_image_FRA.bmp",
        "HVK205/Device_image_GER.bmp", "HVK205/Device_image_ITA.bmp", "HVK205/Device_image_SPA.bmp",
        "HVK205/Device_image_US1.bmp"};
    const int layout = infoValid_ ? information_.Layout() : 0;
    // Layout() can yield 7, one past the last picture.
    return kImages[layout < 7 ? layout : 0];
}

}  // namespace vt
