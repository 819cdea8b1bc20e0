#include "sim/bus/sim_setup.h"

namespace vt::sim {

int PlugKeyboard(SimBus& bus, const std::shared_ptr<SimKeyboard>& keyboard,
                 std::shared_ptr<SimDeviceModel> bootInterface) {
    if (!bootInterface) bootInterface = std::make_shared<SimKeyboardBootInterface>(keyboard);
    return bus.Plug({keyboard, std::move(bootInterface)});
}

int PlugMousePad(SimBus& bus, const std::shared_ptr<SimMousePad>& mousePad) {
    return bus.Plug({mousePad});
}

SimSetup::SimSetup(bool withKeyboard, bool withMousePad, const std::filesystem::path& stateFolder) {
    if (withKeyboard) {
        keyboard_ = std::make_shared<SimKeyboard>(stateFolder);
        PlugKeyboard(bus_, keyboard_);
    }
    if (withMousePad) {
        mousePad_ = std::make_shared<SimMousePad>(stateFolder);
        PlugMousePad(bus_, mousePad_);
    }
}

}  // namespace vt::sim
