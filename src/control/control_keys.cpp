// `key`: a function of the key-function catalogue on one of a device's assignable keys, then
// Apply; without a function, what the keys hold. A plain function is assigned as the key-function
// menu does it (its template block); one that takes parameters is built from the words after it as
// its editor builds it (key_arguments.h). Launching a program and recording a macro stay the
// window's.

#include <QJsonArray>
#include <optional>

#include "control/control_commands.h"
#include "control/key_arguments.h"
#include "control/key_readback.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/keyboard/key_catalogue.h"
#include "device/keyboard/key_templates.h"
#include "device/profiles/profile_records.h"
#include "macros/macro_store.h"
#include "platform/ini_file.h"

namespace vt {
namespace {

// A leaf of the catalogue (an item with a template), its name compared without case.
const keyboard::KeyTemplate* FindFunction(const std::string& word, std::string_view& name) {
    // Sets name to the catalogue's spelling, so that "assignlaunch" typed by the user still
    // matches the exact comparison with "AssignLaunch" in Key. An item without a template does not
    // end the search, and name is left alone when nothing is found.
    for (const CatalogueItem& item : KeyFunctionCatalogue())
        if (EqualNoCase(item.name, word))
            if (const keyboard::KeyTemplate* found = keyboard::FindKeyTemplate(item.name)) {
                name = item.name;
                return found;
            }
    return nullptr;
}

// Probes slots from 0 until GetAssignment returns null, so the slots must be contiguous. The
// result is also the highest key number a user may give: key N is slot N - 1.
int AssignableKeys(Device& device) {
    int count = 0;
    while (device.GetAssignment(count, -1)) ++count;
    return count;
}

}  // namespace

// Names the functions that need no further words, separated by spaces. AssignLaunch is left out
// because Key refuses it.
std::string KeyFunctionList() {
    std::string out;
    for (const CatalogueItem& item : KeyFunctionCatalogue())
        if (keyboard::FindKeyTemplate(item.name) && item.name != "AssignLaunch" &&
            !KeyFunctionTakesParameters(item.name))
            out += (out.empty() ? "" : " ") + std::string(item.name);
    return out;
}

// Serves both a plain query and the --json answer after an assignment. keys must come from
// AssignableKeys: the loop dereferences GetAssignment without a null test.
control::Reply ControlCommands::KeyReadBack(Device& device, int keys, const CommandWords& words) {
    int first = 1, last = keys;
    // Exactly two words, DEVICE and KEY, narrow the range to one key; otherwise it stays 1 to
    // keys.
    if (words.positional.size() == 2) {
        const std::optional<int> key = ParseNumber(words.positional[1], 1, keys);
        if (!key) return Usage("the key is a number from 1 to " + std::to_string(keys));
        first = last = *key;
    }
    QJsonArray assigned;
    control::Reply reply;
    for (int key = first; key <= last; ++key) {
        const KeyFunctionWords function = DescribeKeyFunction(*device.GetAssignment(key - 1, -1),
                                                              device.GetSmartKeyData(key - 1));
        // A function that could not be named is still listed, so the output has an entry for every
        // key in the range.
        const std::string name = function.name.empty() ? "unknown" : function.name;
        QJsonArray args;
        reply.out += "key " + std::to_string(key) + ": " + name;
        for (const std::string& arg : function.args) {
            reply.out += " " + arg;
            args.append(QString::fromStdString(arg));
        }
        reply.out += "\n";
        assigned.append(
            QJsonObject{{"key", key}, {"function", QString::fromStdString(name)}, {"args", args}});
    }
    // The JSON replaces the text lines gathered so far; the two are never mixed.
    if (words.Flag("--json"))
        reply.out = JsonText(
            QJsonObject{{"device", QString::fromStdString(KindName(device))}, {"keys", assigned}});
    return reply;
}

control::Reply ControlCommands::Key(const CommandWords& words) {
    const std::vector<std::string>& p = words.positional;
    if (p.empty()) return Usage("usage: key DEVICE [KEY [FUNCTION [ARGS]]] [--json]");
    control::Reply reply;
    Device* device = ReadyDevice(words.positional[0], reply);
    // ReadyDevice was handed the reply to fill in, so it is passed on as it is.
    if (!device) return reply;
    const int keys = AssignableKeys(*device);
    if (keys == 0) return Failure("the " + KindName(*device) + " has no assignable keys");
    // From here on there are at least three words, which the begin() + 3 below relies on.
    if (p.size() < 3) return KeyReadBack(*device, keys, words);
    const std::optional<int> key = ParseNumber(words.positional[1], 1, keys);
    if (!key) return Usage("the key is a number from 1 to " + std::to_string(keys));
    std::string_view name;
    const keyboard::KeyTemplate* found = FindFunction(words.positional[2], name);
    if (!found) return Usage("unknown function " + words.positional[2] + " (vtctl key --help)");
    if (name == "AssignLaunch")
        return Failure("AssignLaunch takes a program: assign it in the window");
    if (name == "MacroManagement")
        return Failure("MacroManagement records a macro in the window: use MacroSelect NAME");
    const std::vector<std::string> args(p.begin() + 3, p.end());
    // A reference into the device's own record: the branches below edit it in place, and Apply
    // then works from the device. The key was checked against the counted slots, so the pointer is
    // not null.
    macros::KeyFunctionRecord& assignment = *device->GetAssignment(*key - 1, -1);
    if (KeyFunctionTakesParameters(name)) {
        // The running program's macros, or those of the store file.
        std::optional<macros::MacroStore> fileStore;
        if (!macros_) {
            fileStore.emplace(Runtime().configFolder / "macro.ryn");
            // The file is read for MacroSelect alone. Other functions get a store that was not
            // loaded, so an unreadable macro file cannot stop them; the check below is limited in
            // the same way.
            if (name == "MacroSelect") fileStore->LoadStore();
        }
        const macros::MacroStore& store = macros_ ? *macros_ : *fileStore;
        if (name == "MacroSelect")
            if (auto unreadable = UnreadableLibrary(store)) return *unreadable;
        // The builder says through usage whether the words were wrong or the request could not be
        // met, and the reply's kind follows from that.
        if (const auto error =
                BuildKeyFunction(name, args, assignment, device->GetSmartKeyData(*key - 1), store))
            return error->usage ? Usage(error->text) : Failure(error->text);
    } else {
        if (!args.empty()) return Usage(std::string(name) + " takes no arguments");
        // The template's block replaces the key's whole block, so nothing of the earlier
        // function's block remains.
        assignment.block = found->Block();
    }
    // Named so that it lasts until the function returns; an unnamed temporary would be gone before
    // Apply ran.
    const Device::SilenceScope bounded(*device);
    if (auto failure = Apply(*device)) return *failure;
    if (words.Flag("--json")) {
        CommandWords assigned = words;
        // Cut to DEVICE and KEY because KeyReadBack narrows to one key only at exactly two words:
        // "keyboard 5 MacroSelect NAME" becomes "keyboard 5". Uncut, it would report all the keys.
        assigned.positional.resize(2);
        return KeyReadBack(*device, keys, assigned);
    }
    // Echoes the catalogue's spelling of the function and the arguments as typed; unlike the JSON
    // answer, it is not read back from the record.
    reply.out = "key " + std::to_string(*key) + ": " + std::string(name);
    for (const std::string& arg : args) reply.out += " " + arg;
    reply.out += "\n";
    return reply;
}

}  // namespace vt
