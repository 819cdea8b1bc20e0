#pragma once
// What the device objects ask of the main window, answered by the main window and the profile
// switcher.

#include "device/device_host.h"
#include "platform/locks/lock_indicators.h"

namespace vt {

class MainWindow;
class ProfileSwitcher;

class MainDeviceHost : public DeviceHost {
  public:
    // Installs itself as the devices' host for its lifetime.
    MainDeviceHost(MainWindow& window, ProfileSwitcher& profiles);
    ~MainDeviceHost() override;
    MainDeviceHost(const MainDeviceHost&) = delete;
    MainDeviceHost& operator=(const MainDeviceHost&) = delete;

    void EnterBusy() override;
    void LeaveBusy() override;
    bool MainWindowVisible() override;
    bool IsCurrentDevice(const Device* device) override;
    void RefreshProfileControls() override;
    void ColourDialogLiveUpdate(const ColourDialogSettings& settings) override;
    bool LockKeyOn(int index) override;

  private:
    MainWindow& window_;
    ProfileSwitcher& profiles_;
    LockIndicators locks_;
};

}  // namespace vt
