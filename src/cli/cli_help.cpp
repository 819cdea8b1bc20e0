/*
 * Builds vtctl's help pages as plain strings and prints nothing itself. A constant table holds one
 * entry per command, and two shared blocks hold the text that the pages have in common. ToolHelp
 * walks the table for its synopsis, so a new entry shows up there without further work;
 * CommandHelp looks up a single entry and sets it under the same kind of headings. The key page's
 * function list is the one part fetched at each call, from KeyFunctionList. The two functions
 * share only constants, so they can be called in either order.
 */
#include "cli/cli_help.h"

#include <array>
#include <string_view>

#include "control/control_commands.h"

namespace vt::cli {
namespace {

// The views point at string literals, which last as long as the program, so the table owns no
// text. An entry built from a temporary std::string would leave them dangling.
struct Page {
    // Compared exactly, case included, with the word given to CommandHelp, so it must be spelled
    // the way the user types it.
    std::string_view command;
    // Carries no final line break, because both functions add their own. A longer synopsis may
    // hold inner breaks and then brings its own indentation, as lighting's does: the two leading
    // spaces are put before its first line only.
    std::string_view synopsis;
    // Ends with a line break, which CommandHelp relies on: it adds one more to get the blank line
    // before the common text, or puts the function list directly below.
    std::string_view description;
};

// The order here is the order of the synopsis lines in ToolHelp. The size is spelled out: a
// thirteenth entry does not compile until it is raised, while a removed entry would leave an empty
// Page that prints a blank synopsis line. A command also has to be in kCommands of
// cli_options.cpp, or ParseOptions rejects it; one listed there but not here gets the tool's page
// as its help.
constexpr std::array<Page, 12> kPages = {{
    {"list", "vtctl list [--json]",
     "Lists the devices: index, kind, state (ready, starting, absent, updating,\n"
     "unsupported-firmware), firmware version, active profile and its name, and the\n"
     "lighting of that profile. --json prints the same as one JSON object.\n"},
    {"profile", "vtctl profile DEVICE [N] [--json]",
     "Prints the active profile (1 to 5) of DEVICE, or switches to profile N the way\n"
     "the profile menu does and applies it, so the device and the profile files keep it.\n"
     "--json prints the device, the active profile and its name as a JSON object.\n"},
    {"lighting",
     "vtctl lighting DEVICE [--mode N] [--effect NAME] [--colour RRGGBB] [--speed S]\n"
     "                      [--brightness B] [--json]",
     "Prints or changes the lighting of DEVICE's active profile, then applies it, and\n"
     "prints the lighting it has then (--json: as a JSON object).\n"
     "  --mode N         keyboard only: the lighting mode 1 to 5 becomes current\n"
     "  --effect NAME    keyboard: lightened, breathing, reactive, scroll, ripple, radar,\n"
     "                   fireworks, blink, wave, customize; mouse pad: lightened,\n"
     "                   breathing, marquee, blink, fluid, radiation (or the number)\n"
     "  --colour RRGGBB  the colour, six hexadecimal digits (--color works as well)\n"
     "  --speed S        1 fast, 2 middle, 3 slow\n"
     "  --brightness B   0 off to 3 brightest\n"},
    {"export", "vtctl export DEVICE N FILE",
     "Writes profile N (1 to 5) of DEVICE to FILE, a profile file as the window exports it.\n"},
    {"import", "vtctl import DEVICE N FILE",
     "Reads FILE, a profile file of DEVICE's kind, into profile N (1 to 5) and applies it.\n"},
    {"key", "vtctl key DEVICE [KEY [FUNCTION [ARGS]]] [--json]",
     "Without FUNCTION, prints what key KEY (or every key) of DEVICE's active profile\n"
     "holds, one line per key in the words that assign it (--json: as a JSON object).\n"
     "With it, assigns FUNCTION to key KEY (1 to 5 on the keyboard) as the key-function\n"
     "menu and its editor do, and applies it. FUNCTION is the function's name\n"
     "in the catalogue (any case). Functions that take parameters take them as ARGS:\n"
     "  HotKey [Ctrl+][Shift+][Alt+][Win+]KEY     a key with modifiers, or modifiers only\n"
     "  MouseBtnRepeat left|right|middle SPEED TIMES\n"
     "  KeyboardRepeat KEY SPEED TIMES            SPEED 2 to 255 ms between presses,\n"
     "                                            TIMES 1 to 255, 0 while the key is held\n"
     "  MacroSelect NAME [times|until-pressed|until-released]\n"
     "                                            a macro of the library and how it plays\n"
     "  SmartKey MS                               the smart key's delay, 0 to 255 ms\n"
     "KEY is a key's name as the key edit shows it (F5, NPAD 7, Volume+, any case) or its\n"
     "key code (0x003E). Launching a program and recording a macro stay in the window.\n"
     "The functions without parameters:\n"},
    {"bind", "vtctl bind DEVICE [N [PROGRAM | --clear]] [--json]",
     "Prints the program bound to each profile of DEVICE (or to profile N), or binds\n"
     "PROGRAM to profile N as the profile manager does: starting that program switches\n"
     "DEVICE to the profile. A Windows game under Wine or Proton is bound by its .exe.\n"
     "--clear removes the binding. --json prints the bindings as a JSON object.\n"},
    {"macro", "vtctl macro list [--json] | macro export NAME FILE | macro import FILE",
     "Lists the names in the macro library, writes the macro NAME to FILE as a macro\n"
     "exchange file, or adds the macro in FILE to the library (under NAME#1, NAME#2 ...\n"
     "when its name is taken) and prints the name it got. With the program running, its\n"
     "macro library is used, so its windows see the change; the macro manager being open\n"
     "makes the command wait until it is closed. --json lists the names as JSON.\n"},
    {"firmware", "vtctl firmware DEVICE FILE [--yes]",
     "Updates DEVICE's firmware from the Intel HEX file FILE after the same checks as the\n"
     "window, and says why a file is refused. Asks before writing (showing the device's\n"
     "version and the file's, and once more for an older firmware) unless --yes is given;\n"
     "without a terminal to ask on, --yes is required. Shows a progress bar on a terminal\n"
     "and plain lines otherwise.\n"
     "Also finishes an update that was interrupted and left the device in its bootloader.\n"
     "With the program running, its update driver writes, after any update the update\n"
     "window is running.\n"},
    {"watch", "vtctl watch [--json]",
     "Prints one line per event until interrupted (SIGINT or SIGTERM end it with status 0):\n"
     "  DEVICE plugged in | DEVICE unplugged      the device arrived (ready) or left\n"
     "  DEVICE profile N                          the active profile switched\n"
     "  DEVICE firmware: STATE                    a firmware update reached STATE\n"
     "  updates available: N                      the program's online check found N updates\n"
     "With the program running, the events are the program's; otherwise vtctl watches the\n"
     "devices itself until the program starts, then hands them over and goes on watching\n"
     "through it. Exits 1 when the program ends. --json prints each event as one line of\n"
     "JSON: {\"device\":\"keyboard\",\"event\":\"plugged-in\"}, \"unplugged\",\n"
     "{\"event\":\"profile\",\"profile\":N}, {\"event\":\"firmware\",\"state\":TEXT},\n"
     "{\"event\":\"updates\",\"count\":N}.\n"},
    {"sdk-server", "vtctl sdk-server [on|off]",
     "Switches the running program's lighting-control server on or off (the settings keep\n"
     "the choice) and prints its state: \"sdk-server on 127.0.0.1:PORT\" or \"sdk-server\n"
     "off\". Other lighting tools and scripts speaking that protocol then set the\n"
     "keyboard's and the mouse pad's lights. It listens on this computer only, on the\n"
     "port SdkServerPort in section [Setting] of Config_Main.ini (6742 by default).\n"},
    {"doctor", "vtctl doctor [--json]",
     "Checks what stands between this desktop and a working setup: device access (the\n"
     "udev rule), a tray host (StatusNotifier or XEmbed), the session type and what it\n"
     "limits, the config folder, the instance guard's folder, and a device left in its\n"
     "bootloader. Each problem comes with the fix in one line. Exits 1 when any check\n"
     "fails. --json prints the checks as a JSON object.\n"},
}};

// Has no heading, so it reads on under DESCRIPTION in both kinds of page. It ends with one line
// break; whatever follows adds the blank line.
constexpr std::string_view kCommon =
    "DEVICE is keyboard, mousepad or an index from `vtctl list`.\n"
    "\n"
    "When the program runs for this user, every command is carried out by it (its window\n"
    "shows the change); otherwise vtctl opens the devices itself.\n";

// Brings its own heading and comes last on both kinds of page. Scripts can depend on these
// numbers, so a command that starts returning another status needs a line here.
constexpr std::string_view kExit =
    "EXIT STATUS\n"
    "  0  success\n"
    "  1  failure, with one line on standard error\n"
    "  2  usage error\n";

}  // namespace

// Puts the page together in the order name, synopsis, description, options, exit status. The
// blocks carry the line breaks around their headings, so moving one changes the blank lines next
// to it.
std::string ToolHelp() {
    std::string out =
        "NAME\n"
        "  vtctl - control the gaming keyboard and the RGB mouse pad from the command line\n"
        "\nSYNOPSIS\n";
    // The view is copied into a std::string because operator+ does not join a string literal and a
    // string_view. For list this gives "  vtctl list [--json]" and a line break.
    for (const Page& page : kPages) out += "  " + std::string(page.synopsis) + "\n";
    // These lines and the OPTIONS block below are written by hand, not derived from ParseOptions,
    // so a global option added there has to be added in both places here.
    out +=
        "  vtctl [--simulate[=keyboard|=mousepad]] [--simulate-state DIR]\n"
        "        [--simulate-faults=LIST] COMMAND ...\n"
        "  vtctl COMMAND --help\n"
        "  vtctl --version\n"
        "\nDESCRIPTION\n";
    out += kCommon;
    // The first line break makes the blank line after the common text, and the two at the end make
    // the one before EXIT STATUS, which kExit does not bring itself.
    out +=
        "\nOPTIONS\n"
        "  --simulate, --simulate=keyboard, --simulate=mousepad\n"
        "      work on simulated devices in this process (the running program is not used);\n"
        "      their settings live apart from the real ones (config-simulated/ beside the\n"
        "      program, or ~/.config/VarkossTallyhall-simulated/)\n"
        "  --simulate-state DIR\n"
        "      the simulated devices keep their memory in DIR across runs, and their\n"
        "      settings in DIR/config/\n"
        "  --simulate-faults=LIST\n"
        "      the simulated devices misbehave as for the program (DEVICE:FAULT items, such\n"
        "      as mousepad:churn=700 to unplug and plug the mouse pad every 0.7 s)\n"
        "  -h, --help\n"
        "      this page, or a command's page after the command\n"
        "  --version\n"
        "      the tool's version\n\n";
    out += kExit;
    return out;
}

// Searches the table from the top and returns at the first match. For "doctor" the page has "vtctl
// doctor" under NAME, "vtctl doctor [--json]" under SYNOPSIS, then the description, the common
// text and the exit status.
std::string CommandHelp(const std::string& command) {
    for (const Page& page : kPages) {
        if (page.command != command) continue;
        std::string out = "NAME\n  vtctl " + command + "\n\nSYNOPSIS\n  ";
        out += page.synopsis;
        out += "\n\nDESCRIPTION\n" + std::string(page.description);
        // The key page's description ends with "The functions without parameters:", so the list
        // must come right after it and before the common text. Fetching it here saves keeping a
        // second copy of the names in the table.
        if (command == "key") out += "  " + KeyFunctionList() + "\n";
        out += "\n" + std::string(kCommon) + "\n" + std::string(kExit);
        return out;
    }
    // Reached when no entry matches, the empty string included, so the caller gets a page to show
    // and has no error to handle.
    return ToolHelp();
}

}  // namespace vt::cli
