#pragma once
// TrayController: the program's icon in the notification area and its menu (open the window,
// check for updates, start with the desktop, exit). The icon shows while a device is present; a
// click or double click opens the window once start-up has finished and while the window is not
// busy. Where the desktop has no notification area, the window minimises instead of hiding.

#include <QIcon>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vt {

class MainWindow;

// The program's icons; either may be null when its file is missing.
struct TrayIcons {
    QIcon normal;
    QIcon unplugged;
};

class TrayController : public QObject {
    Q_OBJECT
  public:
    // The menu belongs to `window`, so that it shares the window's busy state.
    TrayController(MainWindow& window, const TrayIcons& icons);

    // Shows the icon for present devices and the unplugged icon otherwise; the window can only
    // be opened while a device is present.
    void SetDevicesPresent(bool present);
    bool Visible() const { return visible_; }
    // True while the icon is shown in a notification area the desktop provides.
    bool Reachable() const;
    // Clicks on the icon and the update command reach the program (after start-up).
    void EnableInput();
    void ApplyTexts();
    QMenu* Menu() const { return menu_; }

    // The menu's commands.
    void ConfigClick();
    void CheckUpdateClick() { emit checkUpdateRequested(); }
    // Writes or removes the autostart entry; the item shows what is on disk afterwards.
    void StartWithDesktopClick(bool enabled);
    void ExitClick() { emit exitRequested(); }

  signals:
    void checkUpdateRequested();
    void exitRequested();

  private:
    MainWindow& window_;
    TrayIcons icons_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* configAction_ = nullptr;
    QAction* checkUpdateAction_ = nullptr;
    QAction* autostartAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    bool visible_ = false;
    bool input_ = false;
};

}  // namespace vt
