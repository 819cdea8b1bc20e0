#pragma once
// FirmwareUpdateHost: the program's firmware updates. It owns the update driver and the update
// window ("Update Tool" opens it), and offers the update again when a device is found waiting
// in its bootloader (an update cut short) at start-up or when it is plugged in.

#include <QObject>
#include <QString>
#include <memory>

#include "device/registry/registry_host.h"

class QWidget;

namespace vt {

class Device;
class DeviceRegistry;
class FirmwareUpdateDriver;
class UpdateWindow;
namespace hid {
class HidController;
}

class FirmwareUpdateHost final : public QObject, public HidEventListener {
    Q_OBJECT
  public:
    FirmwareUpdateHost(DeviceRegistry& registry, hid::HidController& controller,
                       const QString& skinsFolder, QWidget* windowParent);
    ~FirmwareUpdateHost() override;

    FirmwareUpdateDriver& Driver() { return *driver_; }
    UpdateWindow& Window() { return *window_; }

    // "Update Tool" and the update hint: the window on its list of online items, or on its
    // progress page for the current device when nothing is offered. hint: opened by the hint.
    void OpenUpdateWindow(bool hint);

    void OnHidDeviceChange() override;
    void OnHidInputReport(hid::HidDevice*, std::uint8_t, const std::uint8_t*,
                          std::uint16_t) override {}

  private:
    void OfferWaitingDevice();

    DeviceRegistry& registry_;
    std::unique_ptr<FirmwareUpdateDriver> driver_;
    std::unique_ptr<UpdateWindow> window_;
    Device* offered_ = nullptr;  // offered once until its bootloader leaves
    bool offerQueued_ = false;
};

}  // namespace vt
