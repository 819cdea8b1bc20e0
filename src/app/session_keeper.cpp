#include "app/session_keeper.h"

#include "app/light_sync_page.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/registry/device_registry.h"
#include "sim/bus/sim_setup.h"

namespace vt {

namespace {
constexpr int kRetryMs = 20;
}  // namespace

SessionKeeper::SessionKeeper(DeviceRegistry& registry, MainWindow& window,
                             sim::SimSetup* simulation)
    : registry_(registry), window_(window), simulation_(simulation) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &SessionKeeper::Settled);
    connect(&events_, &SessionEvents::sleeping, this, &SessionKeeper::Sleeping);
    connect(&events_, &SessionEvents::resumed, this, &SessionKeeper::Resumed);
    connect(&events_, &SessionEvents::lockChanged, this, &SessionKeeper::LockChanged);
    // A device that re-enumerates after the resume is not settled yet; one that arrives while
    // the lights are off goes dark as well (its attach showed its stored settings).
    connect(&registry_, &DeviceRegistry::devicePresent, this, [this](int index) {
        if (settle_.isActive()) settle_.start();
        if (Device* device = registry_.DeviceAt(index); device && Dark()) {
            darkened_.erase(device);
            registry_.Sessions().WhenFree(
                device, [this, device] { Darken(*device); }, "lock");
        }
    });
    connect(&registry_, &DeviceRegistry::deviceRemoved, this, [this](int index) {
        if (settle_.isActive()) settle_.start();
        darkened_.erase(registry_.DeviceAt(index));
    });
}

SessionKeeper::~SessionKeeper() = default;

void SessionKeeper::SetLightsOffWhenLocked(bool on) {
    if (on == lightsOff_) return;
    lightsOff_ = on;
    if (events_.Locked()) LockChanged(true);
}

void SessionKeeper::ForPresentDevices(const char* slot, void (SessionKeeper::*step)(Device&)) {
    if (Runtime().terminating) return;
    // Not inside another transfer's wait, whose answer the commands would take.
    if (InsideEventPump()) {
        QTimer::singleShot(kRetryMs, this, [this, slot, step] { ForPresentDevices(slot, step); });
        return;
    }
    for (int i = 0; i < registry_.DeviceCount(); ++i) {
        Device* device = registry_.DeviceAt(i);
        if (!registry_.IsDevicePresent(true, i) || !registry_.IsDeviceUsable(i) ||
            device->IsVirtual() ||
            (Runtime().firmwareUpdateRunning && Runtime().firmwareDevice == device))
            continue;
        registry_.Sessions().WhenFree(
            device, [this, device, step] { (this->*step)(*device); }, slot);
    }
}

void SessionKeeper::Sleeping() {
    settle_.stop();
    // Device commands cannot go out inside another transfer's wait: the previews then end when
    // that has returned (the machine may be asleep by then; the resume puts things right).
    if (InsideEventPump()) {
        QTimer::singleShot(kRetryMs, this, &SessionKeeper::Sleeping);
        return;
    }
    if (window_.LightSyncPageOpen()) window_.LightSync().Leave();
    for (int i = 0; i < registry_.DeviceCount(); ++i) {
        Device* device = registry_.DeviceAt(i);
        if (registry_.IsDevicePresent(true, i) && !registry_.Sessions().Held(device))
            device->EndLivePreview();
    }
}

void SessionKeeper::Resumed() {
    // The simulated devices live through the sleep too.
    if (simulation_) simulation_->Resume();
    settle_.start();
}

void SessionKeeper::Settled() {
    if (InsideEventPump()) {
        QTimer::singleShot(kRetryMs, this, &SessionKeeper::Settled);
        return;
    }
    ForPresentDevices("resume", &SessionKeeper::Restore);
    // The light-sync page that was left before sleep previews again.
    if (window_.LightSyncPageOpen() && !window_.LightSync().IsOpen()) window_.LightSync().Open();
    emit resumed();
}

void SessionKeeper::LockChanged(bool locked) {
    // Each step looks at the lock as it is when it runs: the latest state wins.
    ForPresentDevices("lock",
                      locked && lightsOff_ ? &SessionKeeper::Darken : &SessionKeeper::Lighten);
}

void SessionKeeper::Restore(Device& device) {
    device.RestoreActiveProfile(SyncFor(device));
    if (Dark()) Darken(device);
}

void SessionKeeper::Darken(Device& device) {
    if (!Dark()) return;
    device.ShowDark();
    darkened_.insert(&device);
}

void SessionKeeper::Lighten(Device& device) {
    if (Dark() || darkened_.erase(&device) == 0) return;
    device.RestoreActiveProfile(SyncFor(device));
}

const LightSyncRecord* SessionKeeper::SyncFor(const Device& device) const {
    const LightSyncRecord& stored = window_.LightSync().Stored();
    const auto kinds = static_cast<std::uint32_t>(device.Descriptor().lightSyncKindMask);
    return device.Descriptor().hasLightSync && (stored.deviceKinds & kinds) ? &stored : nullptr;
}

}  // namespace vt
