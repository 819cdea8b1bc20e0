/*
 * Turns the argument list into an Options value and then into the words of a request. ParseOptions
 * takes the global options out wherever they stand and keeps the rest, in order, as the command's
 * words. RequestWords works on a copy of those words and rewrites at most one, the file path.
 * Options meant for a single command, such as --json, pass through both steps unexamined.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace vt::cli {
namespace {

constexpr std::array<std::string_view, 12> kCommands = {
    "list", "profile", "lighting", "export", "import",     "key",
    "bind", "macro",   "firmware", "watch",  "sdk-server", "doctor"};
constexpr std::string_view kFaultsOption = "--simulate-faults=";

// The position of the file word among the words that are not options (the command is word
// 0); 0: none.
std::size_t FileWordPosition(const std::vector<std::string>& words) {
    const std::string& command = words.front();
    if (command == "export" || command == "import" || command == "bind") return 3;
    // `firmware DEVICE FILE` has no profile number, so its file comes one word earlier.
    if (command == "firmware") return 2;
    // The size test keeps a bare `macro` from reading past the end; `macro list` names no file and
    // gives 0.
    if (command == "macro" && words.size() > 1)
        return words[1] == "export" ? 3 : words[1] == "import" ? 2 : 0;
    return 0;
}

}  // namespace

bool IsCommand(const std::string& word) {
    return std::ranges::any_of(kCommands,
                               [&word](std::string_view command) { return command == word; });
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--simulate") {
            out.simulateKeyboard = out.simulateMousePad = true;
        } else if (word == "--simulate=keyboard") {
            out.simulateKeyboard = true;
        } else if (word == "--simulate=mousepad") {
            out.simulateMousePad = true;
        } else if (word.starts_with(kFaultsOption)) {
            const auto plan =
                sim::ParseSimFaultPlan(std::string_view(word).substr(kFaultsOption.size()), error);
            if (!plan) {
                error = "--simulate-faults: " + error;
                return std::nullopt;
            }
            // A repeated option replaces the earlier plan; the two are not merged.
            out.simulateFaults = *plan;
        } else if (word.starts_with("--simulate=")) {
            error = "--simulate= takes keyboard or mousepad";
            return std::nullopt;
        } else if (word == "--simulate-state") {
            if (i + 1 >= args.size()) {
                error = "--simulate-state needs a folder";
                return std::nullopt;
            }
            // Takes the next word whatever it looks like and steps past it, so that it is not
            // parsed again.
            out.simulateState = args[++i];
        } else if (word == "--help" || word == "-h") {
            out.help = true;
        } else if (word == "--version") {
            out.version = true;
        } else {
            out.words.push_back(word);
        }
    }
    // Applies with --help too, so asking for help on an unknown command is a usage error.
    if (!out.words.empty() && !IsCommand(out.words.front())) {
        error = "unknown command " + out.words.front();
        return std::nullopt;
    }
    if (out.words.empty() && !out.help && !out.version) {
        error = "no command given";
        return std::nullopt;
    }
    // As the program: faults only for a device that is simulated.
    if ((out.simulateFaults.keyboard.any && !out.simulateKeyboard) ||
        (out.simulateFaults.mousePad.any && !out.simulateMousePad)) {
        error = "--simulate-faults names a device that is not simulated";
        return std::nullopt;
    }
    return out;
}

std::vector<std::string> RequestWords(const Options& options, const std::string& workingFolder) {
    std::vector<std::string> words = options.words;
    const std::size_t at = words.empty() ? 0 : FileWordPosition(words);
    // The file word is the at-th word that is not an option.
    std::size_t seen = 0;
    // Starts at 1 to leave out the command. For `firmware --yes mousepad fw.hex` the position is
    // 2: --yes is skipped, mousepad makes seen 1, fw.hex makes it 2 and becomes /home/u/fw.hex
    // when run in /home/u.
    for (std::size_t i = 1; at != 0 && i < words.size(); ++i) {
        if (words[i].starts_with("--")) continue;
        if (++seen == at) {
            const std::filesystem::path path(words[i]);
            // An empty word stays empty; joined, it would turn into the working folder itself. The
            // path is tidied as text only, so an export target need not exist yet.
            if (!path.empty() && path.is_relative())
                words[i] =
                    (std::filesystem::path(workingFolder) / path).lexically_normal().string();
            break;
        }
    }
    return words;
}

}  // namespace vt::cli
