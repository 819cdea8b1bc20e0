#pragma once
// The simulated HID bus: the same controller interface as the hidraw backend, over simulated USB
// devices. A USB device is a list of interface models that share a bus identity; plugging,
// unplugging and re-enumerating work like the real thing: the device's transfers fail at once and
// the controller's DeviceChange follows from the event loop.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hid/hid_controller.h"
#include "sim/bus/sim_device_model.h"

namespace vt::sim {

class SimBus : public hid::HidController {
    Q_OBJECT
  public:
    explicit SimBus(QObject* parent = nullptr);
    ~SimBus() override;

    // Plugs a USB device with these interfaces; returns its handle.
    int Plug(std::vector<std::shared_ptr<SimDeviceModel>> interfaces);
    void Unplug(int handle);
    // Leaves the bus and comes back with a new address.
    void Reenumerate(int handle);
    bool IsPlugged(int handle) const;

  private:
    friend class SimDeviceModel;
    class Device;
    struct UsbDevice {
        int handle = 0;
        int address = 0;
        bool plugged = false;
        std::vector<std::shared_ptr<SimDeviceModel>> interfaces;
        std::vector<Device*> devices;  // the HID devices of the current enumeration
    };

    UsbDevice* Find(int handle);
    void Attach(UsbDevice& usb);
    void Detach(UsbDevice& usb);
    void ScheduleDeviceChange();
    void QueueInput(SimDeviceModel& model, std::uint8_t reportId, std::vector<std::uint8_t> data);
    // Counts a transfer of `model`; false when the device must leave the bus now.
    void CountTransfer(SimDeviceModel& model);

    std::vector<UsbDevice> usbDevices_;
    int nextHandle_ = 1;
    int nextAddress_ = 2;
    bool changePending_ = false;
};

}  // namespace vt::sim
