// `bind`: the game bound to each profile of a device, read or set as the profile manager does
// (the profile's bound path, then Apply so that the files keep it). Starting the bound program
// switches the device to that profile.

#include <QJsonArray>
#include <algorithm>
#include <filesystem>

#include "control/control_commands.h"
#include "device/device.h"

namespace vt {
namespace {

// One unit of the array stays free for a closing zero.
constexpr int kMaxPathLength = kBoundAppPathUnits - 1;

// `profile` counts from 0 here. GetProfile may leave the pointer null, and the path then comes
// from BoundApp. Reading stops at the first zero or after kMaxPathLength units.
QString BoundPath(Device& device, int profile) {
    BoundAppPath* path = nullptr;
    device.GetProfile(profile, &path);
    if (!path) path = &device.BoundApp(profile);
    int length = 0;
    while (length < kMaxPathLength && (*path)[static_cast<std::size_t>(length)] != 0) ++length;
    return QString::fromUtf16(path->data(), length);
}

// Zeroing the whole array first keeps the tail of a longer old path from surviving behind a
// shorter new one. `text` must not exceed kMaxPathLength units, which Bind checks before calling;
// an empty text clears the binding.
void SetBoundPath(Device& device, int profile, const std::u16string& text) {
    BoundAppPath* path = nullptr;
    device.GetProfile(profile, &path);
    if (!path) path = &device.BoundApp(profile);
    path->fill(0);
    std::copy(text.begin(), text.end(), path->begin());
}

}  // namespace

control::Reply ControlCommands::Bind(const CommandWords& words) {
    const std::vector<std::string>& p = words.positional;
    const bool clear = words.Flag("--clear");
    if (p.empty() || p.size() > 3 || (clear && p.size() != 2))
        return Usage("usage: bind DEVICE [N [PROGRAM | --clear]] [--json]");
    control::Reply reply;
    Device* device = ReadyDevice(p[0], reply);
    if (!device) return reply;
    // Without N the range covers every profile. With N both ends are equal: `bind keyboard 3`
    // reports profile 3 only, which is index 2 on the device.
    int first = 1, last = Device::kProfileCount;
    if (p.size() >= 2) {
        const std::optional<int> number = ParseNumber(p[1], 1, Device::kProfileCount);
        if (!number) return Usage("the profile is a number from 1 to 5");
        first = last = *number;
    }
    if (p.size() == 3 || clear) {
        std::u16string program;
        if (!clear) {
            std::error_code ec;
            // The error_code overloads do not throw, so a path that cannot be examined is answered
            // with a failure reply.
            if (!std::filesystem::is_regular_file(p[2], ec))
                return Failure(p[2] + (std::filesystem::exists(p[2], ec) ? ": not a program file"
                                                                         : ": no such file"));
            program = QString::fromStdString(p[2]).toStdU16String();
            // The length is checked in UTF-16 units, as the array stores them, not in bytes of the
            // word given.
            if (program.size() > static_cast<std::size_t>(kMaxPathLength))
                return Usage("the program's path is longer than " + std::to_string(kMaxPathLength) +
                             " characters");
        }
        const Device::SilenceScope bounded(*device);
        SetBoundPath(*device, first - 1, program);
        if (auto failure = Apply(*device)) return *failure;
    }
    // The answer is read back from the device object after any change, so setting a binding and
    // asking for it give the same output.
    QJsonArray bound;
    for (int profile = first; profile <= last; ++profile) {
        const QString path = BoundPath(*device, profile - 1);
        reply.out += std::to_string(profile) + " " +
                     (path.isEmpty() ? std::string("-") : path.toStdString()) + "\n";
        // An unbound profile is null in JSON and "-" in the text form.
        bound.append(QJsonObject{{"profile", profile},
                                 {"program", path.isEmpty() ? QJsonValue() : QJsonValue(path)}});
    }
    if (words.Flag("--json"))
        reply.out = JsonText(QJsonObject{{"device", QString::fromStdString(KindName(*device))},
                                         {"bindings", bound}});
    return reply;
}

}  // namespace vt
