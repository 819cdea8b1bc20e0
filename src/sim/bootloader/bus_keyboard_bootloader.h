#pragma once
// The keyboard's bootloader interface on the simulated bus: plugged as the keyboard's second
// interface in place of the silent one, it unlocks, erases, writes, verifies and restarts the
// keyboard (the whole USB device re-enumerates). The keyboard comes back with the version of
// the image in its flash.

#include <functional>

#include <QTimer>

#include "sim/bootloader/kind1_bootloader_core.h"
#include "sim/bus/sim_device_model.h"
#include "sim/keyboard/sim_keyboard.h"

namespace vt::firmware::simbus {

class BusKeyboardBootloader final : public vt::sim::SimDeviceModel {
  public:
    static constexpr int kRestartDelayMs = 20;

    explicit BusKeyboardBootloader(vt::sim::SimKeyboard& keyboard);

    sim::Kind1BootloaderCore& Core() { return core_; }

    vt::sim::SimIdentity Identity() const override;
    void OnOutputReport(std::span<const std::uint8_t> report) override;
    bool OnSetFeature(std::span<const std::uint8_t> report) override;

    // Runs on a restart that brings the keyboard back with a new firmware version.
    std::function<void(std::uint16_t version)> onNewFirmware;

  private:
    vt::sim::SimKeyboard& keyboard_;
    sim::Kind1BootloaderCore core_;
    QTimer restart_;
};

}  // namespace vt::firmware::simbus
