/*
 * Turns the option's text into a choice of devices, then creates the chosen ones on one state
 * folder and plugs them into the bus. The text must match exactly, including case.
 */
#include "sim/sim_setup.h"

namespace vt::sim {

std::optional<SimChoice> ParseSimChoice(std::string_view value) {
    if (value.empty()) return SimChoice::Both;
    if (value == "keyboard") return SimChoice::Keyboard;
    if (value == "mousepad") return SimChoice::MousePad;
    return std::nullopt;
}

int PlugKeyboard(SimBus& bus, const std::shared_ptr<SimKeyboard>& keyboard) {
    return bus.Plug({keyboard, std::make_shared<SimKeyboardBootInterface>(*keyboard)});
}

int PlugMousePad(SimBus& bus, const std::shared_ptr<SimMousePad>& mousePad) {
    return bus.Plug({mousePad});
}

SimSetup::SimSetup(SimChoice choice, const std::filesystem::path& stateFolder) {
    // Testing for the other device lets Both pass this check and the next, so the keyboard is
    // plugged first.
    if (choice != SimChoice::MousePad) {
        keyboard_ = std::make_shared<SimKeyboard>(stateFolder);
        PlugKeyboard(bus_, keyboard_);
    }
    if (choice != SimChoice::Keyboard) {
        mousePad_ = std::make_shared<SimMousePad>(stateFolder);
        PlugMousePad(bus_, mousePad_);
    }
}

}  // namespace vt::sim
