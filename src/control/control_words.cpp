/*
 * Parses the words of a request for the commands: options, numbers, colours and devices.
 * SplitWords runs first and sorts the words; the other parsers then take single words and report a
 * misfit through an empty optional or -1, leaving the message to the caller.
 */
#include "control/control_words.h"

#include <charconv>

#include "device/keyboard/keyboard_device.h"
#include "device/registry/device_registry.h"

namespace vt {

std::optional<std::string> CommandWords::Option(const std::string& name) const {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

std::optional<CommandWords> SplitWords(const std::vector<std::string>& words,
                                       const std::set<std::string>& valued,
                                       const std::set<std::string>& flags, std::string& error) {
    CommandWords out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.starts_with("--")) {
            // A single dash does not make an option: "-1" lands here.
            out.positional.push_back(word);
        } else if (flags.contains(word)) {
            out.flags.insert(word);
        } else if (valued.contains(word)) {
            if (i + 1 >= words.size()) {
                error = word + " needs a value";
                return std::nullopt;
            }
            // The next word is taken whatever it looks like, so "--mode --json" gives the mode
            // "--json". A repeated option keeps its last value.
            out.options[word] = words[++i];
        } else {
            error = "unknown option " + word;
            return std::nullopt;
        }
    }
    return out;
}

std::optional<int> ParseNumber(const std::string& word, int minimum, int maximum) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // Comparing ptr with end refuses trailing text such as "2x"; ec covers overflow.
    if (word.empty() || ec != std::errc() || ptr != end || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<Colour> ParseColour(const std::string& word) {
    const std::string digits = word.starts_with('#') ? word.substr(1) : word;
    std::uint32_t rgb = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, rgb, 16);
    // The length test refuses short forms such as "F00", which would otherwise parse.
    if (digits.size() != 6 || ec != std::errc() || ptr != end) return std::nullopt;
    return RgbToColour(rgb);
}

std::string KindName(const Device& device) {
    return dynamic_cast<const KeyboardDevice*>(&device) ? "keyboard" : "mousepad";
}

// A kind word finds the first device of that kind; a second one needs its number, where "2" gives
// index 1.
int DeviceIndex(const DeviceRegistry& registry, const std::string& word) {
    for (int i = 0; i < registry.DeviceCount(); ++i)
        if (KindName(*registry.DeviceAt(i)) == word) return i;
    const std::optional<int> number = ParseNumber(word, 1, registry.DeviceCount());
    return number ? *number - 1 : -1;
}

}  // namespace vt
