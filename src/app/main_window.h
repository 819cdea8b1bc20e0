#pragma once
// MainWindow: the program's main window. Its constructor runs the whole start-up (command line,
// single-instance guard, settings, devices, main skin); it lives hidden in the notification area
// and is shown on request. Closing it only hides it, unless the program exits.
//
// The window is painted by the main skin; the current device's pages (or the light-sync page) sit
// over its page area. It is the registry's host, owns the tray icon and the message box, and
// switches profiles when a window of a bound game appears.

#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/profile_exchange.h"
#include "app/program_folders.h"
#include "device/registry/registry_host.h"
#include "platform/guard/instance_guard.h"
#include "skin/skin_page.h"
#include "ui/controls/runtime_controls.h"

class QMenu;
class QAction;
class QSystemTrayIcon;
class QTimer;

namespace vt {

class DeviceRegistry;
class ForegroundWatcher;
class HidSetup;
class Localisation;
class Device;
class MessageBoxWindow;
class BalloonHint;
class MainDeviceHost;
class MainPageServices;
struct KeyFunctionRecord;

class MainWindow : public QWidget, public RegistryHost {
    Q_OBJECT
  public:
    MainWindow(const CommandLine& commandLine, const ProgramFolders& folders);
    ~MainWindow() override;

    // The one main window while it exists (the service functions reach it through this).
    static MainWindow* Instance();

    // True when start-up decided that the process ends (second instance, Destroy, failure).
    bool Terminating() const { return terminating_; }

    void FinishStartup();
    // Shutdown in its fixed order; runs once, after the message loop returned.
    void FormDestroy();

    // Tray menu commands.
    void ExitClick();
    void ConfigClick();
    void CheckUpdateClick();

    // The program's messages, from another instance or from inside the program.
    void HandleInstanceMessage(const InstanceMessage& msg);

    const ProgramFolders& Folders() const { return folders_; }
    DeviceRegistry* Registry() const { return registry_.get(); }
    skin::SkinPage* MainSkin() const { return mainSkin_.get(); }
    skin::SkinPage* LightSyncSkin() const { return lightSyncSkin_.get(); }
    MessageBoxWindow* FormHint() const { return formHint_.get(); }
    HidSetup* Hid() const { return hid_.get(); }
    RuntimeControls& Controls() { return controls_; }

    // ---- Main skin and pages ------------------------------------------------------------------
    void MainSkinClick(skin::SkinPage* page, skin::SkinButton* element);
    void UpdateDeviceCaption();
    void UpdatePageButtons();
    // index -1: the current device's remembered page.
    void ShowPage(int index);
    bool LightSyncPageOpen() const { return lightSyncOpen_; }
    void ShowMainWindow(bool show, bool force) override;
    // idle false enters the busy state, true leaves it; calls nest.
    void SetBusy(bool idle);
    bool IsBusy() const { return busyCount_ > 0; }
    void SetUpdateCount(int count);
    int UpdateCount() const { return updateCount_; }
    void RedrawSkins();
    // Shows `menu` at the element; the chosen item's tag (its data) goes to onClick.
    void ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                       const std::function<void(int)>& onClick, bool toTheRight);
    // As ShowSkinPopup for a menu with submenus: a leaf item's tag goes to onClick. The
    // key-function menu shows its device-dependent items only where the current device has them.
    void ShowSkinPopupPrepared(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                               const std::function<void(int)>& onClick, bool toTheRight);
    int MessageBox(const QString& skinFile, const QString& message, const QString& title,
                   const QString& message2);

    // ---- Profiles -------------------------------------------------------------------------------
    QString ProfileName(int index) const;
    void RefreshProfileSelector() override;
    void SetProfile(int profile, int device);
    int ManageProfiles(int mode, const QRect& bounds);
    ProfileExchange& ProfileBuffer() { return profileBuffer_; }
    void ExportProfile(int index);
    void ImportProfile(int index);
    // The file parts of export and import: false when a device refuses the name or the transfer
    // fails.
    bool ExportProfileTo(int index, const QString& path);
    bool ImportProfileFrom(int index, const QString& path);
    void SetShellHookActive(bool active, bool remember);
    bool ShellHookActive() const;
    // A window of `exePath` was created (created true) or destroyed.
    void ShellWindowEvent(const QString& exePath, bool created);
    // kProfileSwitchRequest: profile in bits 0-7, device in bits 8-15; `handle` must be this
    // window's own handle.
    void ProfileSwitchMessage(unsigned shortParam, quintptr handle);
    quintptr Handle() const { return reinterpret_cast<quintptr>(this); }

    // ---- Tray
    // ------------------------------------------------------------------------------------- -1: by
    // presence, 0: absent, 1: present.
    void UpdateTrayIcon(int state);
    bool TrayIconVisible() const { return trayVisible_; }
    bool ConfigEnabled() const { return configEnabled_; }
    QMenu* TrayMenu() const { return trayMenu_; }
    bool AutoUpdateHint() const { return autoUpdateHint_; }

    // ---- Seams for windows that come later ------------------------------------------------
    // The profile manager dialog: 1 for OK. Without one the manager is not offered.
    std::function<int(ProfileExchange&, const QRect&)> profileManagerDialog;
    // The update window: hint true opens it in hint mode.
    std::function<void(bool hint)> openUpdateWindow;
    // The macro editor learns a key function of an imported profile.
    std::function<void(KeyFunctionRecord* record)> adoptImportedMacro;

    // RegistryHost.
    bool IsStarted() override;
    bool ShowAtFirstDetection() override;
    void ClearShowAtFirstDetection() override;
    void SetTrayIconVisible(bool visible) override;
    void RefreshDeviceCaption() override;
    void CloseMainWindow() override;
    void RebuildProfileButtons() override;
    void ShowDevicePage(int index) override;
    bool MainWindowInForeground() override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void ShowPlainMessage(const QString& text) override;
    QString LangText(int row) override;
    void SetShellHookActive(bool active) override;
    void RunUpdateCheck() override;
    void RefreshLightSyncIcons() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    bool InitInstance();
    bool LoadMainSettings();
    bool BuildMainSkin();
    void NotifyRunningInstance(InstanceGuard& guard);
    void End();
    void CreateTray();
    void StyleMainSkin();
    void ApplyTexts();
    void ApplyFont(const QString& face, int charset);
    void ShowDeviceMenu(skin::SkinButton* element);
    void ShowProfileMenu(skin::SkinButton* element);
    void ShowLanguageMenu(skin::SkinButton* element);
    void CommitAll(bool close);
    void ResetDefault();
    void OpenSupportAddress();
    void OpenProfileManager(skin::SkinButton* element);
    void OpenUpdateWindow(bool hint);
    void TimerAutoUpdateHintTimer();
    void SetLightSyncOpen(bool open);

    CommandLine commandLine_;
    ProgramFolders folders_;
    InstanceGuard guard_;
    QIcon icon_;
    QIcon iconUnplug_;
    bool terminating_ = false;
    bool exiting_ = false;
    bool destroyed_ = false;

    RuntimeControls controls_{this};
    std::unique_ptr<Localisation> localisation_;
    std::unique_ptr<HidSetup> hid_;
    std::unique_ptr<DeviceRegistry> registry_;
    std::unique_ptr<skin::SkinPage> mainSkin_;
    std::unique_ptr<skin::SkinPage> lightSyncSkin_;
    std::array<skin::SkinButton*, 4> pageButtons_{};
    QRect pageRect_;
    bool lightSyncOpen_ = false;
    int updateCount_ = 0;
    bool showingWindow_ = false;
    int busyCount_ = 0;
    std::vector<std::pair<QPointer<QWidget>, bool>> busyStates_;

    QMenu* deviceMenu_ = nullptr;
    QMenu* profileMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    ProfileExchange profileBuffer_;
    ProfilePlaces profilePlaces_;

    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* configAction_ = nullptr;
    QAction* checkUpdateAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    bool trayVisible_ = false;
    bool trayInput_ = false;
    bool configEnabled_ = false;
    bool autoUpdateHint_ = true;
    QTimer* timerAutoUpdateHint_ = nullptr;

    std::unique_ptr<MessageBoxWindow> formHint_;
    std::unique_ptr<BalloonHint> balloon_;
    std::unique_ptr<ForegroundWatcher> watcher_;
    std::unique_ptr<MainDeviceHost> deviceHost_;
    std::unique_ptr<MainPageServices> pageServices_;
    bool shellHookWanted_ = false;
};

}  // namespace vt
