#pragma once
// MainWindow: the skinned main window. The main skin paints it; the current device's pages (or
// the light-sync page) sit over its page area. It owns the page tabs, the device and language
// menus, the skinned message box, the update button and its hint, and the busy state. Closing it
// only hides it (minimises it where nothing else could bring it back), unless the program exits.
//
// It reaches the devices through the registry it is given once that exists; profile commands
// and the busy state go out as signals.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/key_function_catalogue.h"
#include "platform/program_folders.h"
#include "skin/skin_page.h"
#include "ui/controls/runtime_controls.h"

class QMenu;
class QTimer;

namespace vt {

class BalloonHint;
class ColourDialog;
class OptionPage;
class DeviceRegistry;
class LightSyncPage;
struct ColourDialogSettings;
class Localisation;
class MessageBoxWindow;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(const ProgramFolders& folders, Localisation& localisation);
    ~MainWindow() override;

    // The devices, from their creation until shutdown (null before and after).
    void SetRegistry(DeviceRegistry* registry) { registry_ = registry; }
    DeviceRegistry* Registry() const { return registry_; }

    // Builds the main skin and the device pages shown at start (the others, and the light-sync
    // page, on their first visit); false on failure.
    bool BuildMainSkin();
    // Stops the update hint and drops the skins and the message box (at shutdown).
    void ReleaseSkins();
    // Ends the program: the window closes for good.
    void Exit();

    skin::SkinPage* MainSkin() const { return mainSkin_.get(); }
    MessageBoxWindow* FormHint() const { return formHint_.get(); }
    RuntimeControls& Controls() { return controls_; }

    // ---- Texts and font -----------------------------------------------------------------------
    void ApplyTexts();
    void ApplyFont(const QString& face);

    // ---- Main skin and pages ------------------------------------------------------------------
    void MainSkinClick(skin::SkinPage* page, skin::SkinButton* element);
    void UpdateDeviceCaption();
    void UpdatePageButtons();
    // The name of the current profile on the profile selector.
    void ShowProfileName(const QString& name);
    // index -1: the current device's remembered page.
    void ShowPage(int index);
    bool LightSyncPageOpen() const { return lightSyncOpen_; }
    LightSyncPage& LightSync() { return *lightSync_; }
    skin::SkinPage* LightSyncSkin() const { return lightSyncSkin_.get(); }
    void ShowMainWindow(bool show, bool force);
    // False while no device is present: the window is hidden and cannot be opened.
    void SetOpenable(bool openable);
    bool Openable() const { return openable_; }
    // Whether the user can open a hidden window again from the desktop (the notification area);
    // where not, closing the window minimises it instead of hiding it. Unset: always.
    void SetReopenableWhenHidden(std::function<bool()> reopenable) {
        reopenable_ = std::move(reopenable);
    }
    bool InForeground() const { return isVisible() && isActiveWindow(); }
    // idle false enters the busy state, true leaves it; calls nest.
    void SetBusy(bool idle);
    bool IsBusy() const { return busyCount_ > 0; }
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
    // The colour dialog for the current device, previewing on it: 1 OK (settings hold the
    // choice), 2 cancel (the device shows its old lighting again).
    int ChooseColour(ColourDialogSettings& settings);
    // Values the current device pushed while the colour dialog is open.
    void ColourDialogLiveUpdate(const ColourDialogSettings& settings);
    ColourDialog* ColourDialogWindow() const { return colourDialog_.get(); }
    // A device page's option page from `skinFile`, over the window: 1 OK, 2 cancel. Switching
    // profiles by game waits while it is open.
    int ShowOptionPage(const QString& skinFile, const std::function<void(skin::SkinPage&)>& onBuilt,
                       const std::function<void(skin::SkinPage&, skin::SkinButton&)>& onElement);
    OptionPage* OptionPageWindow() const { return optionPage_.get(); }
    // The key-function menu at the element; the chosen function becomes the assignment of key
    // `key` of the current device in its current profile.
    void ChooseKeyFunction(int key, skin::SkinPage* page, skin::SkinButton* element);
    // The editor of the parameterised functions; without it they cannot be chosen.
    KeyEditorRunner runKeyEditor;

    // ---- Update button and hint ---------------------------------------------------------------
    void SetUpdateCount(int count);
    int UpdateCount() const { return updateCount_; }
    void SetAutoUpdateHint(bool on) { autoUpdateHint_ = on; }
    bool AutoUpdateHint() const { return autoUpdateHint_; }
    // The update window: hint true opens it in hint mode. Set by the window that comes later.
    std::function<void(bool hint)> openUpdateWindow;

  signals:
    // Entering (true) and leaving (false) the busy state, once per outermost call.
    void busyChanged(bool busy);
    // The profile selector and the profile manager buttons were clicked.
    void profileMenuRequested(skin::SkinButton* element);
    void profileManagerRequested(skin::SkinButton* element);
    // An option page opened (true) or closed (false).
    void optionPageShown(bool shown);
    // The update hint asks for the window, as a second start of the program does.
    void showRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void StyleMainSkin();
    void ShowDeviceMenu(skin::SkinButton* element);
    void ShowLanguageMenu(skin::SkinButton* element);
    void CommitAll(bool close);
    void ResetDefault();
    void OpenUpdateWindow(bool hint);
    void TimerAutoUpdateHintTimer();
    void BuildLightSyncSkin();
    void SetLightSyncOpen(bool open);

    ProgramFolders folders_;
    Localisation& localisation_;
    DeviceRegistry* registry_ = nullptr;
    bool exiting_ = false;

    RuntimeControls controls_{this};
    std::unique_ptr<skin::SkinPage> mainSkin_;
    std::unique_ptr<skin::SkinPage> lightSyncSkin_;
    std::unique_ptr<LightSyncPage> lightSync_;
    std::array<skin::SkinButton*, 4> pageButtons_{};
    QRect pageRect_;
    bool lightSyncOpen_ = false;
    bool openable_ = false;
    std::function<bool()> reopenable_;
    bool showingWindow_ = false;
    int busyCount_ = 0;
    std::vector<std::pair<QPointer<QWidget>, bool>> busyStates_;
    QMenu* deviceMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* keyFunctionMenu_ = nullptr;

    int updateCount_ = 0;
    bool autoUpdateHint_ = true;
    QTimer* timerAutoUpdateHint_ = nullptr;

    std::unique_ptr<MessageBoxWindow> formHint_;
    std::unique_ptr<ColourDialog> colourDialog_;
    std::unique_ptr<OptionPage> optionPage_;
    std::unique_ptr<BalloonHint> balloon_;
};

}  // namespace vt
