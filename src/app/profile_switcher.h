#pragma once
// ProfileSwitcher: the profiles of the current device as the main window shows them. It owns the
// profile selector's menu, selects profiles, hands the profiles to the profile manager, exports
// and imports profile files, and switches to a profile when a window of its bound game appears
// (the foreground watcher runs while wanted and the main window is not busy).

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "app/profile_exchange.h"
#include "device/edit_target.h"
#include "platform/program_folders.h"

class QMenu;

namespace vt {

class DeviceRegistry;
class ForegroundWatcher;
class MainWindow;
class ProfileManagerWindow;
struct KeyFunctionRecord;

namespace skin {
class SkinButton;
}

class ProfileSwitcher : public QObject {
    Q_OBJECT
  public:
    ProfileSwitcher(MainWindow& window, const ProgramFolders& folders);
    ~ProfileSwitcher() override;

    // The devices, from their creation until shutdown (null before and after).
    void SetRegistry(DeviceRegistry* registry) { registry_ = registry; }

    // ---- Selection ----------------------------------------------------------------------------
    // index -1: the current profile.
    QString ProfileName(int index) const;
    void RefreshProfileSelector();
    // profile -1: the current one again; device -1: the current device.
    void SetProfile(int profile, int device);
    void ShowProfileMenu(skin::SkinButton* element);

    // ---- Profile manager and files ------------------------------------------------------------
    // mode 0: snapshot and the profile manager; mode < 0: snapshot only; mode > 0: apply the
    // buffer to the device of the last snapshot as an edit, which the main window's Apply
    // commits (bound games then take effect) and its Cancel drops. The selected profile, or -1
    // when cancelled or when that device has left since.
    int ManageProfiles(int mode, const QRect& bounds);
    // The profile manager window (null until first opened).
    ProfileManagerWindow* ProfileManager() const { return profileManager_.get(); }
    ProfileExchange& ProfileBuffer() { return profileBuffer_; }
    void OpenProfileManager(skin::SkinButton* element);
    void ExportProfile(int index);
    void ImportProfile(int index);
    // The file parts of export and import: false when a device refuses the name or the transfer
    // fails.
    bool ExportProfileTo(int index, const QString& path);
    bool ImportProfileFrom(int index, const QString& path);

    // ---- Switching by the foreground application ----------------------------------------------
    // remember false only pauses or resumes what was last wanted.
    void SetShellHookActive(bool active, bool remember);
    bool ShellHookActive() const;
    // Stops watching for good (at shutdown).
    void StopWatching();
    // A window of `exePath` was created (created true) or destroyed.
    void ShellWindowEvent(const QString& exePath, bool created);
    // A posted switch: profile in bits 0-7, device in bits 8-15; `handle` must be this object's
    // own handle. While an edit session holds the device the switch waits for its end; of the
    // switches that waited, the latest is made.
    void ProfileSwitchMessage(unsigned shortParam, quintptr handle);
    quintptr Handle() const { return reinterpret_cast<quintptr>(this); }

  signals:
    // A bound game's start switched `device` to the profile named `profile` (display texts).
    void switchedByGame(const QString& device, const QString& profile);

  public:
    // ---- Seams for windows that come later ----------------------------------------------------
    // The profile manager dialog: 1 for OK. Without one the manager is not offered.
    std::function<int(ProfileExchange&, const QRect&)> profileManagerDialog;
    // The macro editor learns a key function of an imported profile.
    std::function<void(KeyFunctionRecord* record)> adoptImportedMacro;

  private:
    int RunProfileManager(ProfileExchange& buffer, const QRect& bounds);
    // The switch itself: the device drops the edits not applied, takes the profile as saved and
    // runs it, without it becoming the saved one.
    void SwitchByGame(int deviceIndex, int profile);

    MainWindow& window_;
    ProgramFolders folders_;
    DeviceRegistry* registry_ = nullptr;
    QMenu* profileMenu_ = nullptr;
    ProfileExchange profileBuffer_;
    ProfilePlaces profilePlaces_;
    // The device and profile of the last snapshot.
    EditTarget profileTarget_;
    std::unique_ptr<ForegroundWatcher> watcher_;
    std::unique_ptr<ProfileManagerWindow> profileManager_;
    bool shellHookWanted_ = false;
};

}  // namespace vt
