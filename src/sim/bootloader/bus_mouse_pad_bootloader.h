#pragma once
// The mouse pad's bootloader on the simulated bus. BusMousePadWithBootloader is the simulated
// mouse pad that, once its boot string descriptors have been read, leaves the bus and comes
// back as BusMousePadBootloader (its own USB device); the bootloader's restart brings the pad
// back at a new address, with the version of the image in its flash.

#include <filesystem>
#include <memory>

#include <QTimer>

#include "sim/bootloader/kind2_bootloader_core.h"
#include "sim/bus/sim_bus.h"
#include "sim/mousepad/sim_mouse_pad.h"

namespace vt::firmware::simbus {

class BusMousePadBootloader final : public vt::sim::SimDeviceModel {
  public:
    sim::Kind2BootloaderCore& Core() { return core_; }

    vt::sim::SimIdentity Identity() const override;
    void OnOutputReport(std::span<const std::uint8_t> report) override;

    // Runs when the bootloader has taken the restart command.
    std::function<void()> onRestart;

  private:
    sim::Kind2BootloaderCore core_;
};

class BusMousePadWithBootloader final : public vt::sim::SimMousePad {
  public:
    static constexpr int kSwitchDelayMs = 20;

    BusMousePadWithBootloader(vt::sim::SimBus& bus, std::filesystem::path stateFolder = {});

    // Plugs the pad into the bus it was made for; returns the USB handle.
    int Plug(const std::shared_ptr<BusMousePadWithBootloader>& self);
    BusMousePadBootloader& Bootloader() { return *bootloader_; }

    std::optional<QString> OnGetString(int index) override;

    // Runs when the pad comes back with a new firmware version.
    std::function<void(std::uint16_t version)> onNewFirmware;

  private:
    void EnterBootloader();
    void LeaveBootloader();

    vt::sim::SimBus& simBus_;
    std::shared_ptr<BusMousePadBootloader> bootloader_;
    sim::BootStringSequence bootStrings_;
    int padHandle_ = 0;
    int bootHandle_ = 0;
    QTimer enter_;
    QTimer leave_;
};

}  // namespace vt::firmware::simbus
