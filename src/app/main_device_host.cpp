/*
 * Answers the device objects' questions and requests by passing them to the main window, the
 * profile switcher or the lock indicators.
 */
#include "app/main_device_host.h"

#include "app/main_window.h"
#include "app/profile_switcher.h"
#include "device/registry/device_registry.h"

namespace vt {

MainDeviceHost::MainDeviceHost(MainWindow& window, ProfileSwitcher& profiles)
    : window_(window), profiles_(profiles) {
    SetDeviceHost(this);
}

MainDeviceHost::~MainDeviceHost() {
    // A host installed after this one is left in place.
    if (&Host() == this) SetDeviceHost(nullptr);
}

void MainDeviceHost::EnterBusy() {
    // SetBusy takes "idle", so false means busy.
    window_.SetBusy(false);
}

void MainDeviceHost::LeaveBusy() {
    window_.SetBusy(true);
}

bool MainDeviceHost::MainWindowVisible() {
    return window_.isVisible();
}

bool MainDeviceHost::IsCurrentDevice(const Device* device) {
    // The null test matters: without it a null device would match when no device is current.
    return window_.Registry() && device && window_.Registry()->CurrentDevice() == device;
}

void MainDeviceHost::RefreshProfileControls() {
    profiles_.RefreshProfileSelector();
}

void MainDeviceHost::ColourDialogLiveUpdate(const ColourDialogSettings& settings) {
    window_.ColourDialogLiveUpdate(settings);
}

bool MainDeviceHost::LockKeyOn(int index) {
    // The range is checked before the cast, so an index outside 0 to Scroll reads as off.
    return index >= 0 && index <= static_cast<int>(LockKey::Scroll) &&
           locks_.IsOn(static_cast<LockKey>(index));
}

}  // namespace vt
