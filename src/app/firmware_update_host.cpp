#include "app/firmware_update_host.h"

#include <QTimer>

#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "ui/update/update_rows.h"
#include "ui/update/update_window.h"

namespace vt {

FirmwareUpdateHost::FirmwareUpdateHost(DeviceRegistry& registry, hid::HidController& controller,
                                       const QString& skinsFolder, QWidget* windowParent)
    : registry_(registry),
      driver_(std::make_unique<FirmwareUpdateDriver>(registry, controller)),
      window_(std::make_unique<UpdateWindow>(skinsFolder, registry, *driver_, windowParent)) {
    registry_.AddHidListener(this);
}

FirmwareUpdateHost::~FirmwareUpdateHost() {
    registry_.RemoveHidListener(this);
}

void FirmwareUpdateHost::OpenUpdateWindow(bool hint) {
    if (window_->IsOpen()) return;
    // Switching by game and the command line's writes wait for the current device while the
    // window is open. The window follows a device that leaves itself: an update restarts it.
    std::unique_ptr<EditSessions::Lease> lease;
    if (Device* device = registry_.CurrentDevice())
        lease = registry_.Sessions().Open(EditTarget::On(*device), {});
    window_->Show(hint);
}

void FirmwareUpdateHost::OnHidDeviceChange() {
    if (driver_->IsUpdating()) return;
    Device* waiting = driver_->DeviceWaitingInBootloader();
    if (waiting == nullptr) offered_ = nullptr;
    if (waiting == nullptr || waiting == offered_ || offerQueued_) return;
    offered_ = waiting;
    // The window runs its own loop: open it after the hot-plug event has been handled.
    offerQueued_ = true;
    QTimer::singleShot(0, this, &FirmwareUpdateHost::OfferWaitingDevice);
}

void FirmwareUpdateHost::OfferWaitingDevice() {
    offerQueued_ = false;
    if (offered_ == nullptr || driver_->DeviceWaitingInBootloader() != offered_) return;
    window_->Offer(offered_, kRowBootloaderWaiting);
}

}  // namespace vt
