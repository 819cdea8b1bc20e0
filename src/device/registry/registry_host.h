#pragma once
// What the device registry reaches outside itself: the main window, the tray icon, the update
// check, the shell hook, the light-sync page and the process flags of start-up. The main window
// implements it; NullRegistryHost does nothing (tests, and runs without windows).

#include <cstdint>

#include <QString>

namespace vt {

namespace hid {
class HidDevice;
}

class RegistryHost {
  public:
    virtual ~RegistryHost() = default;

    // Start-up flags (the application state).
    virtual bool IsStarted() = 0;
    virtual bool ShowAtFirstDetection() = 0;
    virtual void ClearShowAtFirstDetection() = 0;

    // Windows.
    virtual void SetTrayIconVisible(bool visible) = 0;
    virtual void RefreshDeviceCaption() = 0;
    // The main window's ShowMainWindow(show, force).
    virtual void ShowMainWindow(bool show, bool force) = 0;
    // Closes the main window, which hides it.
    virtual void CloseMainWindow() = 0;
    virtual void RebuildProfileButtons() = 0;
    virtual void RefreshProfileSelector() = 0;
    // Shows the remembered page of the device at `index`.
    virtual void ShowDevicePage(int index) = 0;
    // The main window is visible and the foreground window.
    virtual bool MainWindowInForeground() = 0;
    // The skinned message box ("skin_message.ini") with a caption and a text.
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
    // A plain system message box, for failures before the skins exist.
    virtual void ShowPlainMessage(const QString& text) = 0;
    virtual QString LangText(int row) = 0;

    // Services.
    virtual void SetShellHookActive(bool active) = 0;
    virtual void RunUpdateCheck() = 0;
    // Redraws the light-sync page's device icons when that page is shown.
    virtual void RefreshLightSyncIcons() = 0;
};

class NullRegistryHost : public RegistryHost {
  public:
    bool IsStarted() override { return true; }
    bool ShowAtFirstDetection() override { return false; }
    void ClearShowAtFirstDetection() override {}
    void SetTrayIconVisible(bool) override {}
    void RefreshDeviceCaption() override {}
    void ShowMainWindow(bool, bool) override {}
    void CloseMainWindow() override {}
    void RebuildProfileButtons() override {}
    void RefreshProfileSelector() override {}
    void ShowDevicePage(int) override {}
    bool MainWindowInForeground() override { return false; }
    void ShowMessage(const QString&, const QString&) override {}
    void ShowPlainMessage(const QString&) override {}
    QString LangText(int) override { return {}; }
    void SetShellHookActive(bool) override {}
    void RunUpdateCheck() override {}
    void RefreshLightSyncIcons() override {}
};

// The two bootloader variants listen to every hot-plug change and every input report, after the
// device objects; a watch on the devices listens to their coming and going and their profile
// switches.
class HidEventListener {
  public:
    virtual ~HidEventListener() = default;
    virtual void OnHidDeviceChange() = 0;
    virtual void OnHidInputReport(hid::HidDevice* source, std::uint8_t reportId,
                                  const std::uint8_t* data, std::uint16_t size) = 0;
    // The device at `index` became present (set up, or being updated) or stopped being so.
    virtual void OnDevicePresenceChange(int index) { static_cast<void>(index); }
    // The device at `index` switched to another current profile, whatever asked for it.
    virtual void OnProfileSwitch(int index) { static_cast<void>(index); }
};

}  // namespace vt
