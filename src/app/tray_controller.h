#pragma once
// TrayController: the program's icon in the notification area and its menu (open the window,
// check for updates, start with the desktop, the lighting-control server, exit). The icon shows
// from the end of start-up on, the unplugged icon while no device is present; a click or double
// click opens the window once start-up has finished and while the window is not busy. With no
// device present the window's place is taken by the no-device window, which says why; when a device
// arrives while that is open, the main window replaces it. Where the desktop has no notification
// area, the window minimises instead of hiding.

#include <QIcon>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vt {

class MainWindow;
class NoDeviceWindow;

// The program's icons; either may be null when its file is missing.
struct TrayIcons {
    QIcon normal;
    QIcon unplugged;
};

class TrayController : public QObject {
    Q_OBJECT
  public:
    // The menu belongs to `window`, so that it shares the window's busy state. The no-device
    // window's skin comes from `skinsFolder`.
    TrayController(MainWindow& window, const TrayIcons& icons, const QString& skinsFolder);
    ~TrayController() override;

    // Shows the icon for present devices and the unplugged icon otherwise; the main window can
    // only be opened while a device is present.
    void SetDevicesPresent(bool present);
    // True while the icon stands for present devices.
    bool Visible() const { return visible_; }
    // True while the icon is shown in a notification area the desktop provides.
    bool Reachable() const;
    // The icon shows, and clicks on it and the update command reach the program (after
    // start-up).
    void EnableInput();
    NoDeviceWindow& NoDevice() { return *noDevice_; }
    void ApplyTexts();
    QMenu* Menu() const { return menu_; }

    // The menu's commands. Config opens the main window, or the no-device window while no
    // device is present.
    void ConfigClick();
    void CheckUpdateClick() { emit checkUpdateRequested(); }
    // Writes or removes the autostart entry; the item shows what is on disk afterwards.
    void StartWithDesktopClick(bool enabled);
    void ExitClick() { emit exitRequested(); }
    // The server item shows whether the server listens; the icon's tip names who sets the
    // lights through it (empty: nobody).
    void SetSdkServerOn(bool on);
    void SetLightingNote(const QString& note);

  signals:
    void checkUpdateRequested();
    void exitRequested();
    void sdkServerToggled(bool on);

  private:
    // The icon shows once start-up has finished, whatever the devices.
    void ShowIcon();

    MainWindow& window_;
    std::unique_ptr<NoDeviceWindow> noDevice_;
    TrayIcons icons_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* configAction_ = nullptr;
    QAction* checkUpdateAction_ = nullptr;
    QAction* autostartAction_ = nullptr;
    QAction* sdkServerAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    bool visible_ = false;
    bool input_ = false;
};

}  // namespace vt
