#pragma once
// The words of one control request split into positional words and options, checked against
// the options a command takes, and the device and number words the commands share.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/colour.h"

namespace vt {

class Device;
class DeviceRegistry;

struct CommandWords {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // "--mode" -> "2"
    std::set<std::string> flags;                 // "--json"

    std::optional<std::string> Option(const std::string& name) const;
    bool Flag(const std::string& name) const { return flags.contains(name); }
};

// Splits `words` (the command word excluded): `valued` options take the next word, `flags`
// stand alone. nullopt with `error` for an unknown option or one without its value.
std::optional<CommandWords> SplitWords(const std::vector<std::string>& words,
                                       const std::set<std::string>& valued,
                                       const std::set<std::string>& flags, std::string& error);

// A whole decimal number within [minimum, maximum].
std::optional<int> ParseNumber(const std::string& word, int minimum, int maximum);
// "RRGGBB" (an optional leading '#') as 0x00BBGGRR.
std::optional<Colour> ParseColour(const std::string& word);

// "keyboard", "mousepad" or an index from `list` (1 up); -1 when it names no device.
int DeviceIndex(const DeviceRegistry& registry, const std::string& word);
// "keyboard" or "mousepad".
std::string KindName(const Device& device);

}  // namespace vt
