#pragma once
// The simulated bus the program runs on with `--simulate[=keyboard|mousepad]`: the chosen
// devices plugged in with bootloaders that answer the update protocols, their memory and
// firmware version kept in `--simulate-state DIR` when given.

#include <QTimer>
#include <filesystem>
#include <memory>

#include "sim/bootloader/bus_keyboard_bootloader.h"
#include "sim/bootloader/bus_mouse_pad_bootloader.h"
#include "sim/bus/sim_bus.h"
#include "sim/bus/sim_fault_plan.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"

namespace vt::sim {

// Plugs the keyboard with its two interfaces, settings and bootloader; returns the handle. The
// bootloader interface is `bootInterface` when given (a bootloader model), else one that declares
// itself and stays silent.
int PlugKeyboard(SimBus& bus, const std::shared_ptr<SimKeyboard>& keyboard,
                 std::shared_ptr<SimDeviceModel> bootInterface = nullptr);
int PlugMousePad(SimBus& bus, const std::shared_ptr<SimMousePad>& mousePad);

class SimSetup {
  public:
    // Plugs the chosen devices; an empty `stateFolder` starts them with blank memory.
    SimSetup(bool withKeyboard, bool withMousePad, const std::filesystem::path& stateFolder);

    // Sets the chosen devices' fault switches and starts their churn; the plan's items for a
    // device that is not simulated are ignored.
    void ApplyFaults(const SimFaultPlan& plan);
    // The machine resumed from sleep: devices with the reset-on-resume fault lose what they show.
    void Resume();

    SimBus& Bus() { return bus_; }
    // The USB handles on the bus (0 when the device was not chosen).
    int KeyboardHandle() const { return keyboardHandle_; }
    int MousePadHandle() const { return mousePadHandle_; }
    // Null when the device was not chosen.
    const std::shared_ptr<SimKeyboard>& Keyboard() const { return keyboard_; }
    const std::shared_ptr<SimMousePad>& MousePad() const { return mousePad_; }
    firmware::simbus::BusKeyboardBootloader* KeyboardBootloader() const {
        return keyboardBoot_.get();
    }
    firmware::simbus::BusMousePadBootloader* MousePadBootloader() const {
        return mousePadBoot_ ? &mousePadBoot_->Bootloader() : nullptr;
    }

  private:
    void StartChurn(QTimer& timer, int handle, int everyMs);

    SimBus bus_;
    int keyboardHandle_ = 0;
    int mousePadHandle_ = 0;
    QTimer keyboardChurn_;
    QTimer mousePadChurn_;
    std::shared_ptr<SimKeyboard> keyboard_;
    std::shared_ptr<SimMousePad> mousePad_;
    std::shared_ptr<firmware::simbus::BusKeyboardBootloader> keyboardBoot_;
    std::shared_ptr<firmware::simbus::BusMousePadWithBootloader> mousePadBoot_;
};

}  // namespace vt::sim
