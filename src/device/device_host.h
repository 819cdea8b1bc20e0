#pragma once
// What a device object asks of the main window and its pages: the busy state, whether the window
// is shown, which device is current, profile-control refreshes and the colour dialog's live
// follow-up. The main window installs its implementation; until then a host that does nothing
// answers (no window, nothing current).

namespace vt {

class Device;
struct ColourDialogSettings;

class DeviceHost {
  public:
    virtual ~DeviceHost() = default;
    // Busy state of the main window; calls nest.
    virtual void EnterBusy() {}
    virtual void LeaveBusy() {}
    virtual bool MainWindowVisible() { return false; }
    virtual bool IsCurrentDevice(const Device*) { return false; }
    // The main window's profile buttons and list.
    virtual void RefreshProfileControls() {}
    // An open colour dialog follows the device's values.
    virtual void ColourDialogLiveUpdate(const ColourDialogSettings&) {}
    // The desktop's lock states: 0 Num Lock, 1 Caps Lock, 2 Scroll Lock.
    virtual bool LockKeyOn(int) { return false; }
};

DeviceHost& Host();
// Installs the main window's host; null returns to the host that does nothing.
void SetDeviceHost(DeviceHost* host);

// Enters the busy state for the life of the object.
class BusyScope {
  public:
    BusyScope() { Host().EnterBusy(); }
    ~BusyScope() { Host().LeaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace vt
