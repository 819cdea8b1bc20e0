#pragma once
// The RGB mouse pad (vendor 0x3938, product 0x1131, usage page and usage 0xFF32, command report
// id 4): its constants, the working image of its settings block (mouse_pad_protocol.h) and the
// wire-level part of attaching.

#include <array>
#include <cstdint>

#include "device/device.h"
#include "device/mousepad/mouse_pad_protocol.h"
#include "device/profiles/profiled_device.h"

namespace vt {

class MousePadDevice : public ProfiledDevice<profiles::PadProfile> {
  public:
    MousePadDevice();
    ~MousePadDevice() override;
    static MousePadDevice* Instance();

    bool ReadDeviceMemory(std::uint16_t address, std::uint16_t count);
    bool WriteDeviceMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data);
    // Status, then the settings block into the working image.
    bool ReadDeviceImage();
    const pad::SettingsBlock& Image() const { return image_; }

    // Settings sequences.
    bool ReadPad();
    bool AdoptPad();
    void WritePad(bool remember, bool force);
    void SendLivePad(bool closing, bool exiting);

    // Device operations.
    void OnAttach() override;
    bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size) override;
    void ActivateProfile() override;
    int RefreshState(int windowShowing) override;
    void OnMainWindowClose(bool exiting) override;
    void Commit(bool remember) override;
    void ResetToDefault() override;
    void SendLightSync(const LightSyncRecord* record, bool final, bool deferred) override;
    std::uint8_t CommandReportId() override { return 4; }
    std::uint8_t KeepAliveReportId() override { return 63; }
    bool MatchesHidDevice(hid::HidDevice& device) override;
    int GetPages(const PageTableEntry** out) override;
    std::string FirmwareFileDescription() override { return "HVM205 Firmware file"; }
    std::string DeviceImageFile() override { return "HVM205/Device_image.bmp"; }
    int DisplayNameRow() override { return 235; }
    int LightSyncKindMask() override { return 4; }
    std::uint16_t MinFirmwareVersion() override { return 1; }
    std::uint16_t MaxFirmwareVersion() override { return 153; }
    std::string ProfileFileExtension() override { return ".HVM205"; }
    std::string ProfileFileDescription() override { return "HVM205 Profile"; }
    bool SupportsFirmwareUpdate() override { return true; }
    int BootloaderKind() override { return 2; }
    std::string FirmwareFileMask() override {
        return "Tovu-HVM205-QX271NR-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?";
    }
    std::string FirmwareFileScan() override {
        return "Tovu-HVM205-QX271NR-%*[^-]-%*[^.].%*[^-]-%04x-%04x.hex";
    }
    const char* FirmwareImageName() override { return nullptr; }

  protected:
    // The working image takes the active profile's block.
    void TakeActiveProfile() override;

  private:
    pad::SettingsBlock image_{};
    bool lightSyncSaved_ = false;
    pad::SettingsBlock lightSync_{};
};

}  // namespace vt
