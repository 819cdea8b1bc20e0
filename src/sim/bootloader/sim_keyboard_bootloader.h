#pragma once
// The keyboard as its bootloader sees it, on the virtual clock: the keyboard's own interface
// and the bootloader interface (usage page 0x01FF, report id 5) of one USB device, with the
// bootloader's behaviour from Kind1BootloaderCore. Replies take their latency; restart makes
// the keyboard leave and come back with a new bus identity.

#include <optional>
#include <vector>

#include "platform/hid/usb_ids.h"
#include "sim/bootloader/kind1_bootloader_core.h"
#include "sim/bootloader/virtual_clock.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::sim {

struct SimKeyboardOptions {
    bool bootloaderInterface = true;
    int replyLatencyMs = 0;
    // Replies take slowReplyLatencyMs unless this many filler packets follow the request.
    int fillersForFastReply = 0;
    int slowReplyLatencyMs = 20;
    int restartDelayMs = 20;       // from the restart command until the keyboard leaves
    int reenumerateDelayMs = 300;  // from leaving until it is back
    // The keyboard leaves the bus for good once it has taken this many output reports.
    std::optional<int> unplugAfterOutputs;
    // The feature report with this number (from 1, counting every one sent) fails.
    std::optional<int> failFeatureReport;
};

class KeyboardBootloaderModel final : public VirtualClockModel {
  public:
    static constexpr std::uint16_t kVendorId = hid::kVendorId;
    static constexpr std::uint16_t kProductId = hid::kKeyboardProductId;

    explicit KeyboardBootloaderModel(VirtualClock& scheduler, SimKeyboardOptions options = {});

    void AddFault(const BootloaderFault& fault) { core_.AddFault(fault); }
    FirmwareImageBytes& Flash() { return core_.Flash(); }
    // Every packet the bootloader interface took, in order.
    const std::vector<kind1::Packet>& Received() const { return received_; }
    int Restarts() const { return restarts_; }

    std::vector<VirtualHidDevice> Devices() const override;
    std::optional<VirtualHidDevice> ApplicationDevice() const override;
    bool OutputReport(int handle, std::span<const std::uint8_t> report) override;
    bool FeatureReport(int handle, std::span<const std::uint8_t> report) override;
    bool StringDescriptor(int handle, int index) override;

  private:
    BootloaderHidInfo Info(std::uint16_t usagePage, std::uint16_t usage,
                           std::uint8_t reportId) const;
    bool TakesBootloaderTransfer(int handle) const;
    void ScheduleReply(const kind1::Packet& reply, int delayMs);
    void Deliver(const kind1::Packet& packet);
    void PlugIn();
    void Leave();

    VirtualClock& scheduler_;
    SimKeyboardOptions options_;
    Kind1BootloaderCore core_;
    std::vector<kind1::Packet> received_;
    bool present_ = false;
    int appHandle_ = 0;
    int bootHandle_ = 0;
    int busIdentity_ = 4;  // the device address
    int outputs_ = 0;
    int features_ = 0;
    int restarts_ = 0;
    // The reply waiting for its fillers.
    int pendingToken_ = 0;
    int fillersSeen_ = 0;
    std::optional<kind1::Packet> pending_;
};

}  // namespace vt::firmware::sim
