#pragma once
// The tool's command line: the global options (simulated devices, help) before or after the
// command, the command's own words, and the file words made absolute, since the running program
// that may carry the request out has a working folder of its own.

#include <optional>
#include <string>
#include <vector>

#include "sim/bus/sim_fault_plan.h"

namespace vt::cli {

struct Options {
    bool simulateKeyboard = false;
    bool simulateMousePad = false;
    std::string simulateState;         // --simulate-state DIR
    sim::SimFaultPlan simulateFaults;  // --simulate-faults=LIST
    bool help = false;                 // --help or -h, for the tool or for `words[0]`
    bool version = false;              // --version
    std::vector<std::string> words;    // the command and its words

    bool Simulated() const { return simulateKeyboard || simulateMousePad; }
};

// `args` excludes the program name. nullopt with `error` for a usage error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The request words: the file words of export, import and firmware made absolute against
// `workingFolder`.
std::vector<std::string> RequestWords(const Options& options, const std::string& workingFolder);

// The commands the tool knows.
bool IsCommand(const std::string& word);

}  // namespace vt::cli
