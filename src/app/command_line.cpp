#include "command_line.h"

namespace vt {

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
    }
    return cl;
}

}  // namespace vt
