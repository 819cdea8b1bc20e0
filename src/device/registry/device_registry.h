#pragma once
// The device registry: one device object per supported kind, created once at start whether or
// not the hardware is plugged in, in table order (keyboard, mouse pad). It knows the current
// device, answers presence questions, and is the one entry point for the HID controller's two
// events: a device arrived or left (HidCtrlDeviceChange) and an input report arrived
// (HidCtrlDeviceData). It keeps the edit sessions of the devices, and signals what happens to
// them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QObject>

#include "device/device.h"
#include "device/registry/edit_sessions.h"
#include "device/registry/registry_host.h"
#include "platform/hid/hid_controller.h"

namespace vt {

inline constexpr int DEVICE_MAX_COUNT = 32;

class DeviceRegistry : public QObject {
    Q_OBJECT
  public:
    // `controller` may be null (demo runs without I/O): the objects then never claim a device.
    DeviceRegistry(RegistryHost& host, hid::HidController* controller, QObject* parent = nullptr);
    ~DeviceRegistry() override;

    // Creates the keyboard and the mouse pad objects; in demo mode every object is virtual.
    bool CreateDevices(bool demo = false);
    void DestroyDevices();

    int DeviceCount() const { return count_; }
    Device* DeviceAt(int index) const;
    Device* CurrentDevice() const { return DeviceAt(current_); }
    int CurrentIndex() const { return current_; }

    // index -1: the current device. requireReady false asks "present", true asks "ready".
    bool IsDevicePresent(bool requireReady, int index) const;
    bool AnyDevicePresent(bool requireReady) const;
    bool AnyDeviceAttached() const;
    // The object's attached firmware lies within its supported range (virtual: always).
    bool IsDeviceUsable(int index) const;

    bool SelectDevice(int index, bool force, bool interactive);
    bool SelectNextDevice();
    bool SelectPreviousDevice();
    // index -1 or out of range: every object.
    void SendKeepAlive(int index);

    // The two HID controller events (connected to the controller by the constructor).
    void HidCtrlDeviceChange();
    void HidCtrlDeviceData(hid::HidDevice* device, std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size);

    // The bootloader variants and those who watch the devices: told of every change and given
    // every input report. Listeners may be added and removed at any time, also while told.
    void AddHidListener(HidEventListener* listener) { listeners_.push_back(listener); }
    void RemoveHidListener(HidEventListener* listener) { std::erase(listeners_, listener); }
    // Tells the listeners of each device whose presence (IsDevicePresent(true, ...)) changed
    // since they were last told. The hot-plug handler calls it, and so does the firmware update
    // driver as an update starts and ends.
    void TellPresenceChanges();

    // The edit sessions of the devices; a device that leaves the bus ends its own.
    EditSessions& Sessions() { return sessions_; }

  signals:
    // The device at `index` became present (set up, or being updated).
    void devicePresent(int index);
    // The device at `index` left the bus (not the restart of a firmware update).
    void deviceRemoved(int index);
    // Another device became the current one.
    void currentChanged(int index);
    // The device at `index` switched to another current profile, whatever asked for it.
    void profileSwitched(int index);

  private:
    bool Append(std::unique_ptr<Device> device);
    bool SelectStepping(int step);
    void TellProfileSwitch(int index);

    RegistryHost& host_;
    hid::HidController* controller_;
    std::array<std::unique_ptr<Device>, DEVICE_MAX_COUNT> devices_;
    int count_ = 0;
    int current_ = 0;
    std::vector<HidEventListener*> listeners_;
    // The presence last told, per device.
    std::array<bool, DEVICE_MAX_COUNT> present_{};
    EditSessions sessions_;
};

}  // namespace vt
