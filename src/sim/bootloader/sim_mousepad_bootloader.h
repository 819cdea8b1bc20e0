#pragma once
// The mouse pad and its bootloader device on the virtual clock. Reading the boot string
// descriptors of the pad makes it leave the bus and come back as the bootloader (0x062A/0x32AB,
// 37-byte reports) with the behaviour of Kind2BootloaderCore; restart brings the pad back with
// a new bus identity.

#include <optional>
#include <vector>

#include "platform/hid/usb_ids.h"
#include "sim/bootloader/kind2_bootloader_core.h"
#include "sim/bootloader/virtual_clock.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::sim {

struct SimMousePadOptions {
    bool entersBootloader = true;
    int leaveDelayMs = 50;        // from the third string read until the pad leaves
    int bootloaderDelayMs = 400;  // from leaving until the bootloader device appears
    int replyLatencyMs = 0;
    int restartDelayMs = 20;       // from the restart command until the bootloader leaves
    int reenumerateDelayMs = 400;  // from leaving until the pad is back
    // The bootloader leaves the bus for good once it has taken this many output reports.
    std::optional<int> unplugAfterOutputs;
};

class MousePadBootloaderModel final : public VirtualClockModel {
  public:
    static constexpr std::uint16_t kVendorId = hid::kVendorId;
    static constexpr std::uint16_t kProductId = hid::kMousePadProductId;

    enum class Mode { kAbsent, kPad, kBootloader };

    explicit MousePadBootloaderModel(VirtualClock& scheduler, SimMousePadOptions options = {});

    void AddFault(const BootloaderFault& fault) { core_.AddFault(fault); }
    Kind2BootloaderCore::Flash& Flash() { return core_.FlashBytes(); }
    Mode CurrentMode() const { return mode_; }
    // The user plugs the pad in again.
    void PlugInPad();

    std::vector<VirtualHidDevice> Devices() const override;
    std::optional<VirtualHidDevice> ApplicationDevice() const override;
    bool OutputReport(int handle, std::span<const std::uint8_t> report) override;
    bool FeatureReport(int handle, std::span<const std::uint8_t> report) override;
    bool StringDescriptor(int handle, int index) override;

  private:
    BootloaderHidInfo PadInfo() const;
    BootloaderHidInfo BootloaderInfo() const;
    void SwitchTo(Mode mode, int leaveDelayMs, int arriveDelayMs);

    VirtualClock& scheduler_;
    SimMousePadOptions options_;
    Kind2BootloaderCore core_;
    BootStringSequence bootStrings_;
    Mode mode_ = Mode::kPad;
    int handle_ = 0;
    int busIdentity_ = 6;  // the device address
    int outputs_ = 0;
};

}  // namespace vt::firmware::sim
