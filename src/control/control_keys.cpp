// `key`: a plain function of the key-function catalogue on one of a device's assignable keys,
// as the key-function menu assigns it (the function's template block), then Apply. Functions
// that take parameters need their editor window and are refused.

#include <algorithm>
#include <cctype>

#include "control/control_commands.h"
#include "device/device.h"
#include "device/keyboard/key_catalogue.h"
#include "device/keyboard/key_templates.h"
#include "device/profiles/profile_records.h"

namespace vt {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A leaf of the catalogue (an item with a template), its name compared without case.
const keyboard::KeyTemplate* FindFunction(const std::string& word, std::string_view& name) {
    for (const CatalogueItem& item : KeyFunctionCatalogue())
        if (SameName(item.name, word))
            if (const keyboard::KeyTemplate* found = keyboard::FindKeyTemplate(item.name)) {
                name = item.name;
                return found;
            }
    return nullptr;
}

int AssignableKeys(Device& device) {
    int count = 0;
    while (device.GetAssignment(count, -1)) ++count;
    return count;
}

}  // namespace

std::string KeyFunctionList() {
    std::string out;
    for (const CatalogueItem& item : KeyFunctionCatalogue())
        if (keyboard::FindKeyTemplate(item.name) && item.name != "AssignLaunch" &&
            !KeyFunctionTakesParameters(item.name))
            out += (out.empty() ? "" : " ") + std::string(item.name);
    return out;
}

control::Reply ControlCommands::Key(const CommandWords& words) {
    if (words.positional.size() != 3) return Usage("usage: key DEVICE KEY FUNCTION");
    control::Reply reply;
    Device* device = ReadyDevice(words.positional[0], reply);
    if (!device) return reply;
    const int keys = AssignableKeys(*device);
    if (keys == 0) return Failure("the " + KindName(*device) + " has no assignable keys");
    const std::optional<int> key = ParseNumber(words.positional[1], 1, keys);
    if (!key) return Usage("the key is a number from 1 to " + std::to_string(keys));
    std::string_view name;
    const keyboard::KeyTemplate* found = FindFunction(words.positional[2], name);
    if (!found) return Usage("unknown function " + words.positional[2] + " (vtctl key --help)");
    if (name == "AssignLaunch" || KeyFunctionTakesParameters(name))
        return Failure(std::string(name) + " takes parameters: assign it in the window");
    device->GetAssignment(*key - 1, -1)->block = found->Block();
    Apply(*device);
    reply.out = "key " + std::to_string(*key) + ": " + std::string(name) + "\n";
    return reply;
}

}  // namespace vt
