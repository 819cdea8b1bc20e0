/*
 * Carries out the tool's commands on the registry's devices and turns each outcome into a status
 * with its texts. Run splits the words after the command and passes them to one handler. The
 * handlers here find the device, check their arguments, change the device within a silence scope
 * and call Apply to bring the change to the device and its files. Profile and Lighting then report
 * the state the device object holds, so a query and a change answer alike.
 */
#include "control/control_commands.h"

#include <QJsonDocument>
#include <QString>
#include <filesystem>

#include "control/control_lighting.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"

namespace vt {

// Callers pass the line without its end, which is added here.
control::Reply Failure(const std::string& line) {
    return {kStatusFailed, {}, line + "\n"};
}

control::Reply Usage(const std::string& line) {
    return {kStatusUsage, {}, line + "\n"};
}

std::string JsonText(const QJsonObject& object) {
    return QJsonDocument(object).toJson().toStdString();
}

// Only the hooks are owned. The registry, and the driver and macro store where given, must outlive
// this object.
ControlCommands::ControlCommands(DeviceRegistry& registry, FirmwareUpdateDriver* firmware,
                                 macros::MacroStore* macros, ControlHooks hooks)
    : registry_(registry), firmware_(firmware), macros_(macros), hooks_(std::move(hooks)) {}

ControlCommands::~ControlCommands() = default;

control::Reply ControlCommands::Run(const control::Request& request) {
    if (request.words.empty()) return Usage("no command given");
    const std::string& command = request.words.front();
    const std::vector<std::string> rest(request.words.begin() + 1, request.words.end());
    std::string error;
    // The first set names the options that take a value, the second the bare flags: in `lighting
    // keyboard --speed 3 --json` the 3 belongs to --speed, while --json stands alone.
    const auto split = [&](const std::set<std::string>& valued,
                           const std::set<std::string>& flags) {
        return SplitWords(rest, valued, flags, error);
    };
    // Stays empty when the words do not split. The branch then does not return, and control
    // reaches the last line, which answers with the text left in `error`.
    std::optional<CommandWords> words;
    if (command == "list") {
        if ((words = split({}, {"--json"}))) return List(*words);
    } else if (command == "profile") {
        if ((words = split({}, {"--json"}))) return Profile(*words);
    } else if (command == "lighting") {
        if ((words = split({"--mode", "--effect", "--colour", "--color", "--speed", "--brightness"},
                           {"--json"})))
            return Lighting(*words);
    } else if (command == "export" || command == "import") {
        if ((words = split({}, {}))) return Transfer(command == "import", *words);
    } else if (command == "key") {
        if ((words = split({}, {"--json"}))) return Key(*words);
    } else if (command == "bind") {
        if ((words = split({}, {"--json", "--clear"}))) return Bind(*words);
    } else if (command == "macro") {
        if ((words = split({}, {"--json"}))) return Macro(*words);
    } else if (command == "firmware") {
        if ((words = split({}, {"--yes"}))) return Firmware(*words);
    } else if (command == "sdk-server") {
        // The server lives in the running program; a request that reaches this is not there.
        return Failure(
            "sdk-server switches the running program's lighting-control server: "
            "start the program first");
    } else {
        return Usage("unknown command " + command);
    }
    return Usage(command + ": " + error);
}

// An unknown word is a usage error (status 2), a known device that is absent or unusable a failure
// (status 1). The device remains the registry's; callers must test for nullptr and return `reply`
// at once.
Device* ControlCommands::ReadyDevice(const std::string& word, control::Reply& reply) {
    const int index = DeviceIndex(registry_, word);
    if (index < 0) {
        reply = Usage("no device " + word + " (keyboard, mousepad or an index from list)");
        return nullptr;
    }
    Device* device = registry_.DeviceAt(index);
    if (!registry_.IsDevicePresent(true, index) || !registry_.IsDeviceUsable(index)) {
        reply = Failure("the " + KindName(*device) + " is not connected or not ready");
        return nullptr;
    }
    return device;
}

// Commits once, then looks for the cause of a failure from the most specific to the most general,
// so that the message names what happened. The first match is returned and nullopt means that no
// check failed.
std::optional<control::Reply> ControlCommands::Apply(Device& device) const {
    // An import may go to the files of a device that is not connected.
    const auto connected = [&device] { return device.IsVirtual() || device.IsOpen(); };
    // Must be read before Commit, since the device may close during it. Comparing the two states
    // tells a device that went away from one that was never connected; for the latter the device
    // checks are skipped and only the files count.
    const bool wasConnected = connected();
    device.RefreshPage();
    const CommitResult result = device.Commit(true);
    // Comes before the result is judged, so the window is refreshed after a failed commit too. The
    // command-line tool leaves this hook unset.
    if (hooks_.refreshWindow) hooks_.refreshWindow();
    const std::string kind = KindName(device);
    if (wasConnected && !connected())
        return Failure("the " + kind + " went away: the change did not reach it");
    if (wasConnected && device.WentSilent())
        return Failure("the " + kind + " did not answer within " +
                       std::to_string(kCommandTimeoutMs / 1000) +
                       " s: the change did not reach it");
    // Reached only by a device that is still connected and did not go silent, hence the general
    // wording.
    if (wasConnected && !result.deviceWritten)
        return Failure("the " + kind + " did not take the change");
    // For a device that was not connected this is the only check that can fail.
    if (!result.filesSaved)
        return Failure("the " + kind + "'s profile files in " + Runtime().configFolder.string() +
                       " could not be written: the change was not saved");
    return std::nullopt;
}

control::Reply ControlCommands::Profile(const CommandWords& words) {
    if (words.positional.empty() || words.positional.size() > 2)
        return Usage("usage: profile DEVICE [N] [--json]");
    control::Reply reply;
    Device* device = ReadyDevice(words.positional[0], reply);
    if (!device) return reply;
    // N counts from 1 for the user and from 0 on the device: `profile keyboard 2` selects index 1
    // and prints 2. Without N nothing is selected or applied.
    if (words.positional.size() == 2) {
        const std::optional<int> number =
            ParseNumber(words.positional[1], 1, Device::kProfileCount);
        if (!number) return Usage("the profile is a number from 1 to 5");
        // As the profile menu selects it, then Apply, so the choice lasts.
        const Device::SilenceScope bounded(*device);
        device->SelectProfile(*number - 1);
        if (auto failure = Apply(*device)) return *failure;
    }
    if (words.Flag("--json")) {
        reply.out = JsonText(QJsonObject{{"device", QString::fromStdString(KindName(*device))},
                                         {"activeProfile", device->CurrentProfile() + 1},
                                         {"profileName", ProfileNameOf(*device, -1)}});
        return reply;
    }
    reply.out = std::to_string(device->CurrentProfile() + 1) + "\n";
    return reply;
}

// Looks the device up by index alone, without ReadyDevice, because a profile file can be exchanged
// with a device that is not connected. The name, the number and the file's existence are checked
// before the transfer starts.
control::Reply ControlCommands::Transfer(bool import, const CommandWords& words) {
    if (words.positional.size() != 3)
        return Usage(std::string("usage: ") + (import ? "import" : "export") + " DEVICE N FILE");
    const int index = DeviceIndex(registry_, words.positional[0]);
    if (index < 0) return Usage("no device " + words.positional[0]);
    const std::optional<int> number = ParseNumber(words.positional[1], 1, Device::kProfileCount);
    if (!number) return Usage("the profile is a number from 1 to 5");
    const std::string& path = words.positional[2];
    Device& device = *registry_.DeviceAt(index);
    // Every kind must accept the name, as in the window's export and import.
    for (int i = 0; i < registry_.DeviceCount(); ++i)
        if (!registry_.DeviceAt(i)->AcceptsProfileFileName(path))
            return Failure(path + ": not a name a profile file may have here");
    // With an error_code exists() does not throw; a path that cannot be examined is reported as
    // missing.
    std::error_code ec;
    if (import && !std::filesystem::exists(path, ec)) return Failure(path + ": no such file");
    // Spans the transfer and the Apply below, so both fall under the same scope.
    const Device::SilenceScope bounded(device);
    if (!device.TransferProfileFile(import, *number - 1, QString::fromStdString(path)))
        return Failure(path + (import ? ": not a profile file of the " + KindName(device)
                                      : ": cannot be written"));
    // An export ends without Apply. An import selects the profile that is current, not N:
    // importing into profile 4 while 2 is current selects 2 again.
    if (import) {
        // Apply, so the imported profile lasts beyond this request.
        device.SelectProfile(device.CurrentProfile());
        if (auto failure = Apply(device)) return *failure;
    }
    return {};
}

control::Reply ControlCommands::Lighting(const CommandWords& words) {
    if (words.positional.size() != 1)
        return Usage(
            "usage: lighting DEVICE [--mode N] [--effect NAME] [--colour RRGGBB] [--speed S] "
            "[--brightness B] [--json]");
    control::Reply reply;
    Device* device = ReadyDevice(words.positional[0], reply);
    if (!device) return reply;
    // With no options given, nothing is edited or applied and the command only reports.
    if (!words.options.empty()) {
        const Device::SilenceScope bounded(*device);
        // A bad value returns before Apply, so this command commits nothing to the device or the
        // files.
        if (const auto error = EditLighting(*device, words)) return Usage(*error);
        if (auto failure = Apply(*device)) return *failure;
    }
    // Both forms of the answer come from this one object, so the text line and the JSON cannot
    // disagree.
    const QJsonObject lighting = DescribeLighting(*device);
    reply.out = words.Flag("--json") ? JsonText(lighting) : LightingLine(lighting) + "\n";
    return reply;
}

}  // namespace vt
