#pragma once
// Connects a bootloader engine to a simulated device on the virtual clock: the engine's
// transfers go straight to the model, and the model's replies and plug changes reach the
// engine through onInputReport and onDeviceChange while the engine processes messages.
// Nothing ever sleeps; waits move the virtual clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "firmware/bootloader_link.h"
#include "sim/bootloader/virtual_clock.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::sim {

class TestBootloaderLink final : public BootloaderLink, public VirtualClockHost {
  public:
    struct Transfers {
        int outputReports = 0;
        int featureReports = 0;
        int stringReads = 0;
        int Total() const { return outputReports + featureReports + stringReads; }
    };

    TestBootloaderLink(VirtualClock& scheduler, VirtualClockModel& model);
    ~TestBootloaderLink() override;

    // Input reports of the held bootloader device and every device change go here.
    std::function<void(std::uint8_t, std::span<const std::uint8_t>)> onInputReport;
    std::function<void()> onDeviceChange;

    // The application terminates at this virtual time.
    void TerminateAt(std::uint64_t ms) { terminateAt_ = ms; }
    const Transfers& Counts() const { return transfers_; }

    std::uint64_t NowMs() override { return scheduler_.Now(); }
    void ProcessMessages(int maxWaitMs) override { scheduler_.Process(maxWaitMs); }
    void Pause(int ms) override { scheduler_.Advance(static_cast<std::uint64_t>(ms)); }
    bool Terminating() override { return terminateAt_ && scheduler_.Now() >= *terminateAt_; }
    std::optional<BootloaderHidInfo> UpdatedDevice() override;
    bool ReadUpdatedDeviceString(int index) override;
    bool CheckOutBootloader(const ClaimTest& claim) override;
    void CheckInBootloader() override { held_.reset(); }
    bool HoldsBootloader() override { return held_.has_value(); }
    bool BootloaderPluggedIn() override;
    bool WriteOutputReport(std::span<const std::uint8_t> report) override;
    bool SetFeatureReport(std::span<const std::uint8_t> report) override;

    void DeliverInput(int handle, std::uint8_t reportId,
                      std::span<const std::uint8_t> data) override;
    void DevicesChanged() override;

  private:
    VirtualClock& scheduler_;
    VirtualClockModel& model_;
    std::optional<int> held_;
    std::optional<std::uint64_t> terminateAt_;
    Transfers transfers_;
};

}  // namespace vt::firmware::sim
