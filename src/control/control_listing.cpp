// `list`: the devices with their kind, product name, firmware version, state, active profile
// and lighting, as lines or as JSON.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "control/control_commands.h"
#include "control/control_lighting.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/profiles/profile_records.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"

namespace vt {

// Returns an empty name when the device has no such profile. The cast holds only as long as each
// record type keeps its name as the first member.
QString ProfileNameOf(Device& device, int profile) {
    // Every kind's profile record starts with its name.
    const auto* name =
        static_cast<const profiles::ProfileName*>(device.GetProfile(profile, nullptr));
    if (!name) return {};
    // The length is bounded by the array because a name that fills it has no terminating zero.
    std::size_t length = 0;
    while (length < name->size() && (*name)[length] != 0) ++length;
    return QString::fromUtf16(name->data(), static_cast<qsizetype>(length));
}

namespace {

// Builds the one description that both output forms of List use. Device and profile numbers are
// shown from 1, so the printed index can be given back as a DEVICE word.
QJsonObject Describe(const DeviceRegistry& registry, int index) {
    Device& device = *registry.DeviceAt(index);
    QString product;
    device.GetProductName(product);
    QJsonObject out;
    out["index"] = index + 1;
    out["kind"] = QString::fromStdString(KindName(device));
    out["product"] = product;
    out["state"] = QString::fromStdString(DeviceStateName(registry, index));
    // A closed device or a negative version gives JSON null, printed as "-" by List. The sign must
    // be tested before the cast: -1 would turn into 65535 and look like a version.
    out["firmware"] = device.IsOpen() && device.FirmwareVersion() >= 0
                          ? QJsonValue(QString::fromStdString(FormatDeviceVersion(
                                static_cast<std::uint16_t>(device.FirmwareVersion()))))
                          : QJsonValue();
    out["activeProfile"] = device.CurrentProfile() + 1;
    out["profileName"] = ProfileNameOf(device, device.CurrentProfile());
    out["lighting"] = DescribeLighting(device);
    return out;
}

}  // namespace

// The first match wins, so the order matters. "updating" precedes the open test, so a device that
// is closed during its update is not called absent; "starting" is what remains: open and usable,
// but not yet present.
std::string DeviceStateName(const DeviceRegistry& registry, int index) {
    const Device& device = *registry.DeviceAt(index);
    if (Runtime().firmwareUpdateRunning && Runtime().firmwareDevice == &device) return "updating";
    if (!device.IsOpen()) return "absent";
    if (!registry.IsDeviceUsable(index)) return "unsupported-firmware";
    return registry.IsDevicePresent(true, index) ? "ready" : "starting";
}

std::string LightingLine(const QJsonObject& lighting) {
    std::string line;
    // The keys are spelled out because QJsonObject keeps its own in sorted order. Missing ones are
    // skipped, so a mouse pad's line starts at "effect". The variant turns numbers and strings
    // alike into text.
    for (const char* key : {"mode", "effect", "colour", "speed", "brightness"})
        if (lighting.contains(QLatin1String(key)))
            line += (line.empty() ? "" : " ") + std::string(key) + " " +
                    lighting[QLatin1String(key)].toVariant().toString().toStdString();
    return line;
}

control::Reply ControlCommands::List(const CommandWords& words) {
    if (!words.positional.empty()) return Usage("usage: list [--json]");
    QJsonArray devices;
    for (int i = 0; i < registry_.DeviceCount(); ++i) devices.append(Describe(registry_, i));
    control::Reply reply;
    if (words.Flag("--json")) {
        reply.out = JsonText(QJsonObject{{"devices", devices}});
        return reply;
    }
    for (const QJsonValue& value : devices) {
        const QJsonObject d = value.toObject();
        const QString firmware = d["firmware"].isNull() ? "-" : d["firmware"].toString();
        // The profile name goes in with the last call, together with the lighting. A
        // multi-argument arg substitutes in a single pass, so a name containing "%7" is printed as
        // it stands.
        reply.out += QStringLiteral("%1 %2 %3 firmware %4 profile %5 \"%6\" %7\n")
                         .arg(d["index"].toInt())
                         .arg(d["kind"].toString(), d["state"].toString(), firmware)
                         .arg(d["activeProfile"].toInt())
                         .arg(d["profileName"].toString(),
                              QString::fromStdString(LightingLine(d["lighting"].toObject())))
                         .toStdString();
    }
    return reply;
}

}  // namespace vt
