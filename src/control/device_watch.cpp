/*
 * Reports device events as text lines by comparing what the registry says now with a remembered
 * look at each device. The constructor fills that memory, then registers as a listener; presence
 * and profile notifications end in Check, which stores the new look and sends the sink a line on a
 * change. Firmware states and update counts arrive by direct calls and share the sink.
 * WatchLineJson picks the finished text apart again, so the wording on both sides must stay in
 * step.
 */
#include "control/device_watch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "control/control_commands.h"
#include "device/device.h"
#include "device/registry/device_registry.h"

namespace vt {

DeviceWatch::DeviceWatch(DeviceRegistry& registry, LineSink sink)
    : registry_(registry), sink_(std::move(sink)) {
    // The baseline is taken before the registration, because Check drops an index that seen_ has
    // no entry for.
    for (int i = 0; i < registry_.DeviceCount(); ++i) seen_.push_back(Look(i));
    registry_.AddHidListener(this);
}

DeviceWatch::~DeviceWatch() {
    // The registry holds a bare pointer to this object, so it must outlive the watch and give the
    // pointer up here.
    registry_.RemoveHidListener(this);
}

DeviceWatch::Seen DeviceWatch::Look(int index) const {
    const std::string state = DeviceStateName(registry_, index);
    // An update in progress takes the device through its bootloader: it stays present.
    Seen seen;
    seen.present = state == "ready" || state == "unsupported-firmware" || state == "updating";
    // -1 stands for no profile: an absent device is not asked for one.
    seen.profile = seen.present ? registry_.DeviceAt(index)->CurrentProfile() : -1;
    return seen;
}

void DeviceWatch::Check(int index) {
    if (index < 0 || index >= registry_.DeviceCount() || index >= static_cast<int>(seen_.size()))
        return;
    const Seen now = Look(index);
    Seen& before = seen_[static_cast<std::size_t>(index)];
    const std::string kind = KindName(*registry_.DeviceAt(index));
    const bool came = now.present != before.present;
    const bool switched = now.present && now.profile != before.profile;
    before = now;
    // A device that comes back differs in both fields (profile -1 before, say 2 now) and gives
    // just the plug line. Profile lines count from 1, so profile 2 prints as 3.
    if (came)
        sink_(kind + (now.present ? " plugged in" : " unplugged"));
    else if (switched)
        sink_(kind + " profile " + std::to_string(now.profile + 1));
}

namespace {

constexpr std::string_view kFirmwarePrefix = " firmware: ";
constexpr std::string_view kProfilePrefix = " profile ";
constexpr std::string_view kUpdatesPrefix = "updates available: ";

}  // namespace

std::string WatchLineJson(const std::string& line) {
    const auto text = [](std::string_view part) {
        return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    };
    const std::string_view rest(line);
    QJsonObject out;
    if (rest == "resumed") {
        out["event"] = "resumed";
    } else if (rest.starts_with(kUpdatesPrefix)) {
        out["event"] = "updates";
        out["count"] = text(rest.substr(kUpdatesPrefix.size())).toInt();
    } else if (const std::size_t firmware = rest.find(kFirmwarePrefix);
               firmware != std::string_view::npos) {
        out["device"] = text(rest.substr(0, firmware));
        out["event"] = "firmware";
        out["state"] = text(rest.substr(firmware + kFirmwarePrefix.size()));
    } else if (const std::size_t profile = rest.find(kProfilePrefix);
               profile != std::string_view::npos) {
        out["device"] = text(rest.substr(0, profile));
        out["event"] = "profile";
        out["profile"] = text(rest.substr(profile + kProfilePrefix.size())).toInt();
    } else if (rest.ends_with(" plugged in") || rest.ends_with(" unplugged")) {
        const bool in = rest.ends_with(" plugged in");
        out["device"] = text(rest.substr(0, rest.find(' ')));
        out["event"] = in ? "plugged-in" : "unplugged";
    } else {
        out["text"] = text(rest);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString();
}

void DeviceWatch::FirmwareState(const Device& device, int row) {
    sink_(KindName(device) + " firmware: " + FirmwareStateText(row));
}

void DeviceWatch::UpdateCount(int count, bool announce) {
    // The count starts at 0, so a first result of 0 gives no line, while a fall from 3 to 0 can.
    if (count == updateCount_) return;
    updateCount_ = count;
    if (announce) sink_("updates available: " + std::to_string(count));
}

}  // namespace vt
