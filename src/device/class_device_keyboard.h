#pragma once
// The gaming keyboard (vendor 0x3938, product 0x1130, usage page and usage 0xFF19, command report
// id 9): its constants, the working image of its device memory, the device information it
// reports, and the wire-level part of attaching (status, device information, device image).

#include <array>
#include <cstdint>
#include <span>

#include "device/class_device.h"

namespace vt {

// What the program believes the keyboard's memory holds.
struct KeyboardDeviceImage {
    static constexpr std::uint16_t kHeaderAddress = 0x000;
    static constexpr std::uint16_t kMapsAddress = 0x100;
    static constexpr std::uint16_t kKeysAddress = 0xB00;
    std::array<std::uint8_t, 63> header{};  // 0x000-0x03E: 61 bytes + sum
    std::array<std::uint8_t, 1997> maps{};  // 0x100-0x8CC: 5 x 399 bytes + sum
    std::array<std::uint8_t, 1280> keys{};  // 0xB00-0xFFF: 5 x (254 bytes + sum)

    // Copies memory data when the whole range lies in one region; false (nothing copied) else.
    bool Store(std::uint16_t address, std::span<const std::uint8_t> bytes);
};

// Device information (feature report 16) and the tables read with it.
struct KeyboardInformation {
    std::array<std::uint8_t, 7> info{};
    std::array<std::uint8_t, 256> keyToLed{};
    std::array<std::uint8_t, 256> table18{};
    std::array<std::uint8_t, 8 * 32 * 3> liveColours{};

    int Rows() const { return info[2]; }
    int Columns() const { return info[3]; }
    // Layout index 0..6 from bits 2-4 of byte 6.
    int Layout() const { return (info[6] >> 2) & 7; }
    void Reset();
};

class TClassDeviceKeyboard : public TClassDevice {
  public:
    TClassDeviceKeyboard();
    ~TClassDeviceKeyboard() override;
    // The one keyboard object (null when none exists).
    static TClassDeviceKeyboard* Instance();

    bool ReadDeviceMemory(std::uint16_t address, std::uint16_t count);
    // `command` is 5 (header, colour maps) or 4 (key tables).
    bool WriteDeviceMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data,
                           std::uint8_t command);
    // Status, then the header and colour maps by feature report (memory reads when those fail),
    // then the key tables: the device memory into the working image.
    bool ReadDeviceImage();
    // Feature reports 16, 17, 19, 18; the result is also kept as InfoValid().
    bool ReadDeviceInformation();

    const KeyboardDeviceImage& Image() const { return image_; }
    const KeyboardInformation& Information() const { return information_; }
    bool InfoValid() const { return infoValid_; }
    bool SwitchingProfile() const { return switchingProfile; }

    // Device operations.
    void OnDetach() override;
    void OnAttach() override;
    bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size) override;
    std::uint8_t CommandReportId() override { return 9; }
    std::uint8_t KeepAliveReportId() override { return 63; }
    bool MatchesHidDevice(hid::HidDevice& device) override;
    std::string FirmwareFileDescription() override { return "HVK205 Firmware file"; }
    void DeleteDataFiles() override;
    std::string DeviceImageFile() override;
    int DisplayNameRow() override { return 126; }
    int LightSyncKindMask() override { return 1; }
    std::uint16_t MinFirmwareVersion() override { return 2; }
    std::uint16_t MaxFirmwareVersion() override { return 153; }
    std::string ProfileFileExtension() override { return ".HVK205"; }
    std::string ProfileFileDescription() override { return "HVK205 Profile"; }
    bool SupportsFirmwareUpdate() override { return true; }
    int BootloaderKind() override { return 1; }
    std::string FirmwareFileMask() override {
        return "Tovu-HVK205-QX440LT-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?";
    }
    std::string FirmwareFileScan() override {
        return "Tovu-HVK205-QX440LT-%*[^-]-%*[^.].%*[^-]-%04x-%04x.hex";
    }
    const char* FirmwareImageName() override { return "Tovu Gaming Keyboard-J27(QX440LT)"; }

  protected:
    bool switchingProfile = false;

  private:
    KeyboardDeviceImage image_;
    KeyboardInformation information_;
    bool infoValid_ = false;
};

}  // namespace vt
