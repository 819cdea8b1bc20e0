#pragma once
// AppController: the program's start-up, its parts and its shutdown. Its constructor runs the
// whole start-up (command line, single-instance guard, settings, devices, main skin) and wires the
// main window, the tray icon and the profile switcher together; the program then lives hidden in
// the notification area until it exits.
//
// It owns the devices (the HID layer and the registry) and is the registry's host, passing each
// request on to the part that answers it; it also answers the messages of other instances.

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "device/registry/registry_host.h"
#include "platform/guard/instance_guard.h"
#include "platform/program_folders.h"

namespace vt {

namespace sim {
class SimSetup;
}

class ControlChannel;
class ControlCommands;
class DesktopNotices;
class Device;
class DeviceWatch;
class DeviceRegistry;
class FirmwareUpdateHost;
class HidSetup;
class Localisation;
class MainDeviceHost;
class MainPageServices;
class KeyEditorHost;
class MainWindow;
class OnlineUpdate;
class ProfileSwitcher;
class MacroManagerHost;
class SdkServer;
class SessionKeeper;
class TrayController;
class UpdateCheck;

class AppController : public QObject, public RegistryHost {
    Q_OBJECT
  public:
    AppController(const CommandLine& commandLine, const ProgramFolders& folders);
    ~AppController() override;

    // True when the process ends: start-up decided so (second instance, Destroy, failure) or an
    // exit was asked for before the event loop runs.
    bool Terminating() const { return terminating_; }

    void FinishStartup();
    // Shutdown in its fixed order; runs once, after the message loop returned.
    void Shutdown();

    // The program's messages, from another instance or from inside the program.
    void HandleInstanceMessage(const InstanceMessage& msg);
    // The tray menu's commands that reach beyond the window. Exit waits while a device transfer
    // is under way (it would send commands of its own inside that transfer's wait) and ends the
    // program once that work has returned to the event loop.
    void ExitClick();
    void CheckUpdateClick();

    MainWindow& Window() { return *window_; }
    TrayController& Tray() { return *tray_; }
    ProfileSwitcher& Profiles() { return *profiles_; }
    InstanceGuard& Guard() { return guard_; }
    MacroManagerHost& Macros() { return *macros_; }
    DeviceRegistry* Registry() const { return registry_.get(); }
    // The online update check, where there is one.
    UpdateCheck* OnlineCheck() const;
    // Null before the devices exist and in demo runs (no HID controller).
    FirmwareUpdateHost* FirmwareUpdate() const { return firmwareUpdate_.get(); }
    // The simulated devices of a --simulate run (null otherwise), for churn from outside.
    sim::SimSetup* Simulation() const;
    // The HID controller of the run and its simulated devices.
    HidSetup* Hid() const { return hid_.get(); }
    // The devices across sleep and the screen lock (null before the devices exist).
    SessionKeeper* Keeper() const { return keeper_.get(); }

    // RegistryHost.
    bool IsStarted() override;
    bool ShowAtFirstDetection() override;
    void ClearShowAtFirstDetection() override;
    void SetTrayIconVisible(bool visible) override;
    void RefreshDeviceCaption() override;
    void ShowMainWindow(bool show, bool force) override;
    void CloseMainWindow() override;
    void RebuildProfileButtons() override;
    void RefreshProfileSelector() override;
    void ShowDevicePage(int index) override;
    bool MainWindowInForeground() override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void ShowPlainMessage(const QString& text) override;
    QString LangText(int row) override;
    void SetShellHookActive(bool active) override;
    void RunUpdateCheck() override;
    void RefreshLightSyncIcons() override;

  private:
    void CreateParts();
    bool InitInstance();
    // Tells why other processes cannot reach this instance, when they cannot.
    void TellAboutTheGuard(InstanceGuard::State state);
    // Waits while a tool has the devices open on its own; false when the program ends instead.
    bool TakeDevices();
    bool LoadMainSettings();
    // Passes the second start's request on; false when a Destroy could not end the instance.
    bool NotifyRunningInstance();
    void FailStartup(const QString& text);
    void End();
    void ApplyTexts();
    void ApplyFont(const QString& face, int charset);
    void SetRegistry(DeviceRegistry* registry);
    // The command-line tool's requests (app_controller_control.cpp): taken from the moment the
    // instance listens, carried out once ServeControlRequests has made the commands.
    void TakeControlRequests();
    void ServeControlRequests();
    // `watch`: the channel is kept and gets the device events.
    std::optional<control::Reply> Watch(const control::Request& request,
                                        const std::shared_ptr<ControlChannel>& channel);
    // The watching clients are told that the program has ended.
    void EndWatchers();
    // The lighting-control server (app_controller_sdk.cpp): on at the end of start-up when the
    // settings or --sdk-server ask for it, switched by the tray menu and `vtctl sdk-server`.
    void StartSdkServer();
    // Empty when the server is now as asked, else why not. `keep`: the settings remember it.
    QString SwitchSdkServer(bool on, bool keep);
    control::Reply SdkServerRequest(const std::vector<std::string>& words);
    // The window and the tray name the clients that set the lights.
    void ShowLightingClients();
    // Desktop notices (app_controller_notices.cpp): a profile switched by a game, the end of a
    // firmware update, and the result of a check asked for from the tray.
    void ConnectNotices();
    void NoticeFirmwareState(const Device& device, int row);
    void NoticeCheckResult();

    CommandLine commandLine_;
    ProgramFolders folders_;
    InstanceGuard guard_;
    bool terminating_ = false;
    bool shutDown_ = false;
    // An exit was asked for and waits for the device work under way to end.
    bool closing_ = false;
    // A show request came while the program was starting: carried out when it has started.
    bool showWhenStarted_ = false;

    std::unique_ptr<Localisation> localisation_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<ProfileSwitcher> profiles_;
    // Before the registry: the keyboard uses the macro store until the registry is gone.
    std::unique_ptr<MacroManagerHost> macros_;
    std::unique_ptr<KeyEditorHost> keyEditor_;
    std::unique_ptr<HidSetup> hid_;
    std::unique_ptr<DeviceRegistry> registry_;
    std::unique_ptr<FirmwareUpdateHost> firmwareUpdate_;
    std::unique_ptr<MainDeviceHost> deviceHost_;
    std::unique_ptr<MainPageServices> pageServices_;
    std::unique_ptr<ControlCommands> control_;
    std::shared_ptr<ControlChannel> serving_;  // the request being carried out
    std::vector<std::shared_ptr<ControlChannel>> watchers_;
    std::unique_ptr<DeviceWatch> watch_;
    std::unique_ptr<OnlineUpdate> onlineUpdate_;
    // After the registry, whose devices it drives.
    std::unique_ptr<SdkServer> sdkServer_;
    int sdkServerPort_ = 6742;
    std::unique_ptr<SessionKeeper> keeper_;
    std::unique_ptr<DesktopNotices> notices_;
    bool noticeCheck_ = false;  // the running check was asked for from the tray
};

}  // namespace vt
