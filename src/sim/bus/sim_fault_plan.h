#pragma once
// The fault switches of the simulated devices as one line of text, so that a run of the program
// on simulated devices can be made to misbehave (--simulate-faults). The text is a comma-separated
// list of DEVICE:FAULT or DEVICE:FAULT=N items; DEVICE is `keyboard` or `mousepad`:
//
//   unplug-after=N    leave the bus after N more transfers (once)
//   churn=MS          every MS milliseconds, unplug the device or plug it back in
//   reply-delay=MS    every input report arrives MS later
//   drop-replies=N    the next N command replies are not sent
//   wrong-echo        command replies carry another command code
//   bad-checksums     memory reads return settings blocks with wrong sums
//   reject-writes     output reports and feature writes fail
//   stall-feature=ID  reads of feature report ID stall
//   reset-on-resume   when the machine resumes from sleep, the device's working memory (what it
//                     shows) is cleared; its stored settings are kept

#include <optional>
#include <string>
#include <string_view>

#include "sim/bus/sim_device_model.h"

namespace vt::sim {

struct SimDeviceFaultPlan {
    SimFaults faults;
    int churnMs = 0;  // 0: no churn
    bool any = false;
};

struct SimFaultPlan {
    SimDeviceFaultPlan keyboard;
    SimDeviceFaultPlan mousePad;
};

// The plan `text` describes; nullopt with `error` set on the first item it cannot use.
std::optional<SimFaultPlan> ParseSimFaultPlan(std::string_view text, std::string& error);

}  // namespace vt::sim
