#include "command_line.h"

namespace vt {

namespace {

constexpr std::string_view kFaultsOption = "--simulate-faults=";

void ParseFaults(std::string_view list, CommandLine& cl) {
    std::string error;
    if (const auto plan = sim::ParseSimFaultPlan(list, error))
        cl.simulateFaults = *plan;
    else
        cl.error = "--simulate-faults: " + error;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasNext = i + 1 < args.size();
        if (word == "Destroy")
            cl.destroy = true;
        else if (word == "DestroyDelete")
            cl.destroyDelete = true;
        else if (word == "Hide")
            cl.hide = true;
        else if (word == "Demo")
            cl.demo = true;
        else if (word == "Beta")
            cl.beta = true;
        else if (word == "--simulate")
            cl.simulateKeyboard = cl.simulateMousePad = true;
        else if (word == "--simulate=keyboard")
            cl.simulateKeyboard = true;
        else if (word == "--simulate=mousepad")
            cl.simulateMousePad = true;
        else if (word == "--simulate-state" && hasNext)
            cl.simulateState = args[++i];
        else if (word == "--trace-hid" && hasNext)
            cl.traceHid = args[++i];
        else if (word.starts_with(kFaultsOption))
            ParseFaults(std::string_view(word).substr(kFaultsOption.size()), cl);
        else if (word == "--help")
            cl.help = true;
    }
    const bool faultsOnMissingDevice = (cl.simulateFaults.keyboard.any && !cl.simulateKeyboard) ||
                                       (cl.simulateFaults.mousePad.any && !cl.simulateMousePad);
    if (cl.error.empty() && faultsOnMissingDevice)
        cl.error = "--simulate-faults names a device that is not simulated (see --simulate)";
    return cl;
}

const char* CommandLineHelp() {
    return R"(Usage: VarkossTallyhall [SWITCH]... [OPTION]...
Settings for the gaming keyboard and the RGB mouse pad. Only one instance runs per user; a second
start shows the running instance's window.

Switches (whole words, case-sensitive):
  Hide            do not open the window when the first device is found
  Destroy         stop the running instance (killed after 5 s), then end
  DestroyDelete   with Destroy: the running instance also deletes the user data
  Demo            virtual devices without any I/O
  Beta            the update check uses the server's beta folder

Developer options:
  --simulate[=keyboard|=mousepad]  simulated devices instead of the hardware (both by default)
  --simulate-state DIR             the simulated devices keep their memory in DIR
  --simulate-faults=LIST           make simulated devices misbehave; LIST is comma-separated
                                   DEVICE:FAULT items, DEVICE is keyboard or mousepad:
      unplug-after=N      leave the bus after N more transfers (once)
      churn=MS            every MS milliseconds (10 or more), unplug or plug back in
      reply-delay=MS      every input report arrives MS later
      drop-replies=N      the next N command replies are not sent
      wrong-echo          command replies carry another command code
      bad-checksums       memory reads return settings blocks with wrong sums
      reject-writes       output reports and feature writes fail
      stall-feature=ID    reads of feature report ID stall
    e.g. --simulate --simulate-faults=keyboard:churn=700,mousepad:unplug-after=40
  --trace-hid FILE                 append one line per HID transfer to FILE
  --help                           show this text and end
)";
}

}  // namespace vt
