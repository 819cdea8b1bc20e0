/*
 * Picks the controller for the run, simulated or hidraw, and attaches a trace sink if a trace file
 * is named.
 */
#include "device/registry/hid_setup.h"

#include "platform/hid/linux/hidraw_controller.h"
#include "sim/bus/sim_setup.h"

namespace vt {

HidSetup::HidSetup(const HidOptions& options) {
    // Leaves before the trace is set up, as there is no controller to attach it to.
    if (options.demo) return;
    if (options.simulateKeyboard || options.simulateMousePad) {
        simulation_ = std::make_unique<sim::SimSetup>(
            options.simulateKeyboard, options.simulateMousePad, options.simulateState);
        simulation_->ApplyFaults(options.simulateFaults);
        controller_ = &simulation_->Bus();
    } else {
        auto hidraw = std::make_unique<hid::HidrawController>();
        hidraw->Start();  // without udev the program runs with no devices
        controller_ = hidraw.get();
        hidraw_ = std::move(hidraw);
    }
    if (!options.traceFile.empty()) {
        trace_ = std::make_unique<hid::HidTraceFile>(options.traceFile);
        controller_->SetTraceSink(trace_.get());
    }
}

HidSetup::~HidSetup() {
    // trace_ is declared last among the owners and so destroyed first; the controller must not
    // keep a pointer to it.
    if (controller_) controller_->SetTraceSink(nullptr);
}

}  // namespace vt
