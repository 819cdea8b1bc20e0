#pragma once
// The mouse pad and its bootloader device. Reading the three boot string descriptors of the
// pad makes it leave the bus and come back as the bootloader (0x062A/0x32AB, 37-byte reports)
// over a 16 KiB flash mapped at 0xC000: registers for write enable, timing, address and data,
// 512-byte page erase, 32-byte programming, 32-byte reads. Its own code at 0xF800..0xFFFF is
// never erased or programmed. Restart brings the pad back with a new bus identity.

#include <array>
#include <optional>
#include <vector>

#include "firmware/kind2_packet.h"
#include "firmware/sim/sim_device_model.h"
#include "firmware/sim/sim_scheduler.h"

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

class SimMousePadBootloader final : public SimDeviceModel {
  public:
    static constexpr std::uint16_t kVendorId = 0x3938;
    static constexpr std::uint16_t kProductId = 0x1131;
    static constexpr std::uint32_t kFlashBase = 0xC000;
    static constexpr std::uint32_t kFlashSize = 0x4000;
    static constexpr std::uint32_t kOwnRangeOffset = 0x3800;

    enum class Mode { kAbsent, kPad, kBootloader };

    explicit SimMousePadBootloader(SimScheduler& scheduler, SimMousePadOptions options = {});

    // kNoReply drops the answer to a command (address: the read's address); kVerifyError with
    // command kind2::kData swaps the first two of the 32 bytes programmed at that image address.
    void AddFault(const SimFault& fault) { faults_.push_back(fault); }
    std::array<std::uint8_t, kFlashSize>& Flash() { return flash_; }
    Mode CurrentMode() const { return mode_; }
    int OutputReports() const { return outputs_; }
    void PlugInPad();

    std::vector<SimHidDevice> Devices() const override;
    std::optional<SimHidDevice> ApplicationDevice() const override;
    bool OutputReport(int handle, std::span<const std::uint8_t> report) override;
    bool FeatureReport(int handle, std::span<const std::uint8_t> report) override;
    bool StringDescriptor(int handle, int index) override;

  private:
    HidDeviceInfo PadInfo() const;
    HidDeviceInfo BootloaderInfo() const;
    void Execute(const kind2::Report& request, std::array<std::uint8_t, kind2::kReplySize>& reply);
    void SwitchTo(Mode mode, int leaveDelayMs, int arriveDelayMs);
    std::uint32_t AddressOffset() const;

    SimScheduler& scheduler_;
    SimMousePadOptions options_;
    std::array<std::uint8_t, kFlashSize> flash_{};
    std::vector<SimFault> faults_;
    Mode mode_ = Mode::kPad;
    int handle_ = 0;
    int busIdentity_ = 6;  // the device address
    std::size_t stringStep_ = 0;
    std::array<std::uint8_t, 2> enable_{};
    std::uint16_t timing_ = 0;
    std::array<std::uint8_t, 2> address_{};
    int outputs_ = 0;
};

}  // namespace vt::firmware::sim
