#pragma once
// The simulated bus the program runs on with `--simulate[=keyboard|mousepad]`: the chosen
// devices plugged in, their memory kept in `--simulate-state DIR` when given.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "sim/sim_bus.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_mouse_pad.h"

namespace vt::sim {

enum class SimChoice { Both, Keyboard, MousePad };

// "" (plain --simulate), "keyboard" or "mousepad"; nullopt for anything else.
std::optional<SimChoice> ParseSimChoice(std::string_view value);

// Plugs the keyboard with its two interfaces (settings and bootloader); returns the handle.
int PlugKeyboard(SimBus& bus, const std::shared_ptr<SimKeyboard>& keyboard);
int PlugMousePad(SimBus& bus, const std::shared_ptr<SimMousePad>& mousePad);

class SimSetup {
public:
    SimSetup(SimChoice choice, const std::filesystem::path& stateFolder);

    SimBus& Bus() { return bus_; }
    // Null when the device was not chosen.
    const std::shared_ptr<SimKeyboard>& Keyboard() const { return keyboard_; }
    const std::shared_ptr<SimMousePad>& MousePad() const { return mousePad_; }

private:
    SimBus bus_;
    std::shared_ptr<SimKeyboard> keyboard_;
    std::shared_ptr<SimMousePad> mousePad_;
};

}  // namespace vt::sim
