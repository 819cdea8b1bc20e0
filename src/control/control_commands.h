#pragma once
// ControlCommands: the command-line tool's commands, carried out on the device objects through
// the same operations as the window (select a profile and Apply, the profile files, the
// firmware update driver), so files and wire are what the window would produce. The running
// program runs them for requests that arrive over the instance guard's socket; the tool runs
// them itself when no program runs. Every command answers with an exit status and its texts.
//
// The request's first word is the command; file names arrive absolute (the client resolves
// them against its own working folder).

#include <QJsonObject>
#include <functional>
#include <optional>
#include <string>

#include "control/control_words.h"
#include "platform/control_message.h"

namespace vt {

class Device;
class DeviceRegistry;
class FirmwareUpdateDriver;
namespace macros {
class MacroStore;
}

// Exit statuses of the tool; kStatusConfirm asks the client to confirm a firmware update and
// send the request again with --yes (the version to confirm in the reply's text).
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusConfirm = 3;

struct ControlHooks {
    // The window shows what a command changed (profile selector, the device's page).
    std::function<void()> refreshWindow;
    // A firmware update's bar: position `value` between `minimum` and `maximum`.
    std::function<void(int minimum, int maximum, int value)> progress;
    // A firmware update's state line, as it is reached; true when it was shown, so that the
    // reply need not carry it.
    std::function<bool(const std::string& line)> stateLine;
};

class ControlCommands {
  public:
    // `firmware` is the update driver the commands share with their owner (the program's is
    // the update window's); null refuses firmware updates. `macros` is the running program's
    // macro store; null: the macro commands work on the store file in the config folder.
    ControlCommands(DeviceRegistry& registry, FirmwareUpdateDriver* firmware,
                    macros::MacroStore* macros, ControlHooks hooks = {});
    ~ControlCommands();
    ControlCommands(const ControlCommands&) = delete;
    ControlCommands& operator=(const ControlCommands&) = delete;

    control::Reply Run(const control::Request& request);

  private:
    control::Reply List(const CommandWords& words);
    control::Reply Profile(const CommandWords& words);
    control::Reply Lighting(const CommandWords& words);
    control::Reply Transfer(bool import, const CommandWords& words);
    control::Reply Firmware(const CommandWords& words);
    control::Reply Key(const CommandWords& words);
    // Without a function: what the keys hold now.
    control::Reply KeyReadBack(Device& device, int keys, const CommandWords& words);
    control::Reply Bind(const CommandWords& words);
    control::Reply Macro(const CommandWords& words);

    // The device the word names, ready for I/O; nullptr with `reply` set otherwise.
    Device* ReadyDevice(const std::string& word, control::Reply& reply);
    // Apply: the current profile to the device and the files, then the window follows. The
    // failure to answer with when the device or the files did not take it. Run within a
    // Device::SilenceScope, so that a device that does not answer costs one command's timeout.
    std::optional<control::Reply> Apply(Device& device) const;

    DeviceRegistry& registry_;
    FirmwareUpdateDriver* firmware_;
    macros::MacroStore* macros_;
    ControlHooks hooks_;
};

// The plain key functions `key` assigns, by name.
std::string KeyFunctionList();
// A firmware update's state row in words.
std::string FirmwareStateText(int row);
// A device's state as `list` names it: absent, starting, ready, unsupported-firmware, updating.
std::string DeviceStateName(const DeviceRegistry& registry, int index);

control::Reply Failure(const std::string& line);
control::Reply Usage(const std::string& line);
// A reply's text for a command's --json form: the object, indented, with a line end.
std::string JsonText(const QJsonObject& object);
// The name of a device's profile (-1: the current one), as the profile selector shows it.
QString ProfileNameOf(Device& device, int profile);
// The failure for a macro library whose file could not be read; nullopt when it was read.
std::optional<control::Reply> UnreadableLibrary(const macros::MacroStore& store);

}  // namespace vt
