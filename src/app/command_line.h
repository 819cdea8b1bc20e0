#pragma once
// The words on the command line. The five switches are whole words compared with case, in any
// order and repeated at will; other plain words are ignored, as an installer may pass its own.
// The developer options (simulated devices, their faults, transfer trace), --help and --version
// start with "--"; any other word that does so is a mistake the program reports. Qt's own options
// (-platform xcb, -style ...) pass through to Qt.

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
    // --sdk-server[=PORT]: the lighting-control server for this run (0: the settings' port).
    bool sdkServer = false;
    int sdkServerPort = 0;

    bool help = false;     // --help or -h
    bool version = false;  // --version
    std::string error;     // an option that cannot be used; empty when all were fine

    bool Simulated() const { return simulateKeyboard || simulateMousePad; }
};

// `args` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
const char* CommandLineHelp();
// What --version prints.
std::string CommandLineVersion();

}  // namespace vt
