#pragma once
// BootloaderLink over the program's HID controller: the message loop is Qt's, the bootloader
// device is checked out of the controller, and the device being updated is whatever HID device
// the device object holds at the time.
//
// Whoever routes the controller's events (the device registry) passes each input report to the
// engine when IsBootloaderDevice(source) holds, and every device change to the engine's
// OnHidDeviceChange.

#include <functional>

#include "firmware/bootloader_link.h"

namespace vt::hid {
class HidController;
class HidDevice;
}  // namespace vt::hid

namespace vt::firmware {

class HidBootloaderLink final : public BootloaderLink {
  public:
    // updatedDevice: the device object's HID device now, or null; terminating: whether the
    // application is ending.
    HidBootloaderLink(hid::HidController& controller,
                      std::function<hid::HidDevice*()> updatedDevice,
                      std::function<bool()> terminating);
    ~HidBootloaderLink() override;
    HidBootloaderLink(const HidBootloaderLink&) = delete;
    HidBootloaderLink& operator=(const HidBootloaderLink&) = delete;

    bool IsBootloaderDevice(const hid::HidDevice* device) const {
        return device != nullptr && device == held_;
    }

    std::uint64_t NowMs() override;
    void ProcessMessages(int maxWaitMs) override;
    void Pause(int ms) override;
    bool Terminating() override { return terminating_(); }
    std::optional<BootloaderHidInfo> UpdatedDevice() override;
    bool ReadUpdatedDeviceString(int index) override;
    bool CheckOutBootloader(const ClaimTest& claim) override;
    void CheckInBootloader() override;
    bool HoldsBootloader() override { return held_ != nullptr; }
    bool BootloaderPluggedIn() override;
    bool WriteOutputReport(std::span<const std::uint8_t> report) override;
    bool SetFeatureReport(std::span<const std::uint8_t> report) override;

  private:
    hid::HidController& controller_;
    std::function<hid::HidDevice*()> updatedDevice_;
    std::function<bool()> terminating_;
    hid::HidDevice* held_ = nullptr;
};

// What the claim tests need to know of a HID device.
BootloaderHidInfo FirmwareInfoOf(const hid::HidDevice& device);

}  // namespace vt::firmware
