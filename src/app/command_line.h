#pragma once
// The words on the command line. The five switches are whole words compared with case, in any
// order and repeated at will; other words are ignored. The developer options (simulated devices,
// their faults, transfer trace) and --help start with "--".

#include <string>
#include <vector>

#include "sim/bus/sim_fault_plan.h"

namespace vt {

struct CommandLine {
    bool destroy = false;
    bool destroyDelete = false;
    bool hide = false;
    bool demo = false;
    bool beta = false;

    // --simulate, --simulate=keyboard, --simulate=mousepad
    bool simulateKeyboard = false;
    bool simulateMousePad = false;
    std::string simulateState;         // --simulate-state DIR
    std::string traceHid;              // --trace-hid FILE
    sim::SimFaultPlan simulateFaults;  // --simulate-faults=LIST

    bool help = false;  // --help
    std::string error;  // a developer option that cannot be used; empty when all were fine

    bool Simulated() const { return simulateKeyboard || simulateMousePad; }
};

// `args` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
const char* CommandLineHelp();

}  // namespace vt
