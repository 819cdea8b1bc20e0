/*
 * Turns the program's arguments into a CommandLine of flags, values and, for input it cannot
 * accept, an error text. ParseCommandLine goes through the words once, from left to right, hands
 * the fault list and the server port to helpers of their own and steps over the options meant for
 * Qt. Nothing is printed or ended here: the caller has to look at the error, help and version
 * fields and act on them. The help text and the version line are likewise only returned. A new
 * option needs both a branch in the loop and a line in the help.
 */
#include "command_line.h"

#include <array>

#include "app/app_state.h"

namespace vt {

namespace {

// The equals sign belongs to both prefixes: what follows the prefix is the value, and
// ParseSdkServer counts on it to tell the bare option from the one with a port.
constexpr std::string_view kFaultsOption = "--simulate-faults=";
constexpr std::string_view kSdkServerOption = "--sdk-server=";

// Qt's own options, which Qt also takes with two dashes: those that take a value, then flags.
constexpr std::array<std::string_view, 15> kQtValueOptions = {"platform",      "platformpluginpath",
                                                              "platformtheme", "plugin",
                                                              "display",       "qwindowgeometry",
                                                              "geometry",      "qwindowtitle",
                                                              "title",         "qwindowicon",
                                                              "icon",          "session",
                                                              "name",          "style",
                                                              "stylesheet"};
// A Qt option missing from both tables is reported as unknown when it is given with two dashes.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "nograb", "dograb", "sync",
                                                      "widgetcount"};

// How many words a Qt option given with two dashes spans (1, or 2 with its value as the next
// word); 0 when the word is not one of Qt's options.
int QtOptionWords(std::string_view word) {
    // The word must start with two dashes, which the caller has checked; substr would throw on a
    // word shorter than that.
    std::string_view name = word.substr(2);
    const bool inlineValue = name.find('=') != std::string_view::npos;
    // Without an equals sign find gives npos and the whole name stays. "--style=fusion" is cut to
    // "style" and spans 1 word, "--style fusion" spans 2.
    name = name.substr(0, name.find('='));
    for (const std::string_view option : kQtValueOptions)
        if (option == name) return inlineValue ? 1 : 2;
    // A flag takes no value, so "--sync=1" is not Qt's and gives 0.
    for (const std::string_view flag : kQtFlags)
        if (flag == name && !inlineValue) return 1;
    return 0;
}

// A valid list replaces the whole plan, so of two valid lists the later one counts; a list that
// fails to parse leaves the plan as it was.
void ParseFaults(std::string_view list, CommandLine& cl) {
    std::string error;
    if (const auto plan = sim::ParseSimFaultPlan(list, error))
        cl.simulateFaults = *plan;
    else
        cl.error = "--simulate-faults: " + error;
}

// --sdk-server or --sdk-server=PORT, PORT a decimal number from 1 to 65535.
void ParseSdkServer(std::string_view word, CommandLine& cl) {
    cl.sdkServer = true;
    // The bare option has 12 characters, the prefix without its equals sign, and leaves the port
    // alone. "--sdk-server=" has 13 and goes on with no digits, which ends as port 0 and an error.
    if (word.size() <= kSdkServerOption.size() - 1) return;
    const std::string_view digits = word.substr(kSdkServerOption.size());
    int port = 0;
    for (const char c : digits) {
        // The size is tested before the next digit is added, so port never passes 655359 and
        // cannot overflow. For 99999999 it reaches 99999 after five digits and the sixth sets it
        // to 0; 65536 leaves the loop whole and fails the range test below.
        if (c < '0' || c > '9' || port > 65535) {
            port = 0;
            break;
        }
        port = port * 10 + (c - '0');
    }
    if (port >= 1 && port <= 65535)
        cl.sdkServerPort = port;
    else if (cl.error.empty())
        cl.error = "--sdk-server= takes a port from 1 to 65535";
}

}  // namespace

// A word that fits no branch and does not start with two dashes is passed over in silence, which
// is what lets "-platform xcb" through to Qt. For a Qt option with two dashes the index also skips
// its value, so that the value is not read as a switch such as Hide.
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
        else if ((word == "--simulate-state" || word == "--trace-hid") && !hasNext) {
            // This case has to come before the two that read args[++i], which would otherwise run
            // past the end when the option is the last word. The next word is taken as the value
            // whatever it looks like: "--trace-hid --simulate" names a file and simulates nothing.
            if (cl.error.empty()) cl.error = word + " needs a value";
        } else if (word == "--simulate-state")
            cl.simulateState = args[++i];
        else if (word == "--trace-hid")
            cl.traceHid = args[++i];
        else if (word.starts_with(kFaultsOption))
            ParseFaults(std::string_view(word).substr(kFaultsOption.size()), cl);
        else if (word == "--sdk-server" || word.starts_with(kSdkServerOption))
            ParseSdkServer(word, cl);
        else if (word == "--help" || word == "-h")
            cl.help = true;
        else if (word == "--version")
            cl.version = true;
        else if (word.starts_with("--") && QtOptionWords(word) > 0)
            i += static_cast<std::size_t>(QtOptionWords(word)) - 1;
        else if (word.starts_with("--") && cl.error.empty())
            cl.error = "unknown option " + word;
    }
    // Checked after the loop so that the order of the words does not matter:
    // "--simulate-faults=keyboard:churn=700 --simulate" is accepted, while the same list with only
    // "--simulate=mousepad" is an error.
    const bool faultsOnMissingDevice = (cl.simulateFaults.keyboard.any && !cl.simulateKeyboard) ||
                                       (cl.simulateFaults.mousePad.any && !cl.simulateMousePad);
    // An error found in the loop is kept, as it may be the cause of this one.
    if (cl.error.empty() && faultsOnMissingDevice)
        cl.error = "--simulate-faults names a device that is not simulated (see --simulate)";
    return cl;
}

// The text is a literal that lives as long as the program, so the caller must not free it. It
// repeats the port range that ParseSdkServer enforces and the default port; a change there has to
// be made here too.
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
  --simulate[=keyboard|=mousepad]  simulated devices instead of the hardware (both by default);
                                   their settings live apart from the real ones, in
                                   config-simulated/ beside the program or in
                                   ~/.config/VarkossTallyhall-simulated/
  --simulate-state DIR             the simulated devices keep their memory in DIR, and their
                                   settings in DIR/config/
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
  --sdk-server[=PORT]              run the lighting-control server on 127.0.0.1 for this run,
                                   on PORT (1 to 65535) or the settings' port (6742)
  -h, --help                       show this text and end
  --version                        show the program's version and end

Qt's own options (-platform xcb, -style NAME ...) are passed on to Qt.
)";
}

std::string CommandLineVersion() {
    return std::string(kApplicationTitle) + " " + VT_VERSION + "\n";
}

}  // namespace vt
