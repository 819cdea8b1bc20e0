#include "control/device_watch.h"

#include "control/control_commands.h"
#include "device/device.h"
#include "device/registry/device_registry.h"

namespace vt {
namespace {

constexpr int kLookIntervalMs = 200;

}  // namespace

DeviceWatch::DeviceWatch(DeviceRegistry& registry, LineSink sink)
    : registry_(registry), sink_(std::move(sink)) {
    for (int i = 0; i < registry_.DeviceCount(); ++i) seen_.push_back(Look(i));
    registry_.AddHidListener(this);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(kLookIntervalMs);
}

DeviceWatch::~DeviceWatch() {
    registry_.RemoveHidListener(this);
}

DeviceWatch::Seen DeviceWatch::Look(int index) const {
    const std::string state = DeviceStateName(registry_, index);
    // An update in progress takes the device through its bootloader: it stays present.
    Seen seen;
    seen.present = state == "ready" || state == "unsupported-firmware" || state == "updating";
    seen.profile = seen.present ? registry_.DeviceAt(index)->CurrentProfile() : -1;
    return seen;
}

void DeviceWatch::Check() {
    for (int i = 0; i < registry_.DeviceCount() && i < static_cast<int>(seen_.size()); ++i) {
        const Seen now = Look(i);
        Seen& before = seen_[static_cast<std::size_t>(i)];
        const std::string kind = KindName(*registry_.DeviceAt(i));
        if (now.present != before.present)
            sink_(kind + (now.present ? " plugged in" : " unplugged"));
        else if (now.present && now.profile != before.profile)
            sink_(kind + " profile " + std::to_string(now.profile + 1));
        before = now;
    }
}

void DeviceWatch::FirmwareState(const Device& device, int row) {
    sink_(KindName(device) + " firmware: " + FirmwareStateText(row));
}

void DeviceWatch::UpdateCount(int count, bool announce) {
    if (count == updateCount_) return;
    updateCount_ = count;
    if (announce) sink_("updates available: " + std::to_string(count));
}

}  // namespace vt
