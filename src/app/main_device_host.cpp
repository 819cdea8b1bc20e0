#include "app/main_device_host.h"

#include "app/main_window.h"
#include "device/registry/device_registry.h"

namespace vt {

MainDeviceHost::MainDeviceHost(MainWindow& form) : form_(form) {
    SetDeviceHost(this);
}

MainDeviceHost::~MainDeviceHost() {
    if (&Host() == this) SetDeviceHost(nullptr);
}

void MainDeviceHost::EnterBusy() {
    form_.SetBusy(false);
}

void MainDeviceHost::LeaveBusy() {
    form_.SetBusy(true);
}

bool MainDeviceHost::MainWindowVisible() {
    return form_.isVisible();
}

bool MainDeviceHost::IsCurrentDevice(const Device* device) {
    return form_.Registry() && device && form_.Registry()->CurrentDevice() == device;
}

void MainDeviceHost::RefreshProfileControls() {
    form_.RefreshProfileSelector();
}

void MainDeviceHost::PauseForegroundWatcher(bool pause) {
    form_.SetShellHookActive(!pause, false);
}

bool MainDeviceHost::LockKeyOn(int index) {
    return index >= 0 && index <= static_cast<int>(LockKey::Scroll) &&
           locks_.IsOn(static_cast<LockKey>(index));
}

}  // namespace vt
