#pragma once
// What the device objects ask of the main window, answered by the main window.

#include "device/device_host.h"

namespace vt {

class TForm1;

class MainDeviceHost : public DeviceHost {
  public:
    // Installs itself as the devices' host for its lifetime.
    explicit MainDeviceHost(TForm1& form);
    ~MainDeviceHost() override;
    MainDeviceHost(const MainDeviceHost&) = delete;
    MainDeviceHost& operator=(const MainDeviceHost&) = delete;

    void EnterBusy() override;
    void LeaveBusy() override;
    bool MainWindowVisible() override;
    bool IsCurrentDevice(const TClassDevice* device) override;
    void RefreshProfileControls() override;
    void PauseForegroundWatcher(bool pause) override;

  private:
    TForm1& form_;
};

}  // namespace vt
