#pragma once
// The HID controller of one run, chosen by the command line: the simulated bus with the chosen
// devices (--simulate[=keyboard|mousepad], memory kept in --simulate-state DIR), or the hidraw
// backend; with --trace-hid FILE every transfer is traced. Simulated devices misbehave as
// --simulate-faults says. A demo run has no controller at all:
// its devices are virtual and nothing goes to any device.

#include <filesystem>
#include <memory>

#include "platform/hid/hid_controller.h"
#include "platform/hid/hid_trace.h"
#include "sim/bus/sim_fault_plan.h"

namespace vt {

namespace sim {
class SimSetup;
}

struct HidOptions {
    bool demo = false;
    bool simulateKeyboard = false;
    bool simulateMousePad = false;
    std::filesystem::path simulateState;  // empty: simulated memory starts blank
    std::filesystem::path traceFile;      // empty: no trace
    sim::SimFaultPlan simulateFaults;     // the simulated devices' fault switches
};

class HidSetup {
  public:
    explicit HidSetup(const HidOptions& options);
    ~HidSetup();
    HidSetup(const HidSetup&) = delete;
    HidSetup& operator=(const HidSetup&) = delete;

    // Null in a demo run.
    hid::HidController* Controller() const { return controller_; }
    // The simulated devices (null unless simulated), for a developer's own experiments.
    sim::SimSetup* Simulation() const { return simulation_.get(); }
    // The trace of the run (null without one).
    hid::HidTraceFile* Trace() const { return trace_.get(); }

  private:
    std::unique_ptr<sim::SimSetup> simulation_;
    std::unique_ptr<hid::HidController> hidraw_;
    std::unique_ptr<hid::HidTraceFile> trace_;
    hid::HidController* controller_ = nullptr;
};

}  // namespace vt
