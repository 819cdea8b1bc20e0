/*
 * Carries profile names, game paths and the selection between the device, the main window's menu
 * and the profile manager, and switches profiles when a game opens a window. ManageProfiles takes
 * a snapshot into profileBuffer_, along with the places it came from, and later writes the buffer
 * back to those places. A game's window goes from ShellWindowEvent through a queued
 * ProfileSwitchMessage to SwitchByGame, which runs once the device is free. Menu choices, the
 * manager and games all change the profile through SetProfile.
 */
#include "app/profile_switcher.h"

#include <QMenu>
#include <QPointer>

#include "app/main_window.h"
#include "app/profile_manager_window.h"
#include "device/device.h"
#include "device/registry/device_registry.h"
#include "platform/display_text.h"
#include "platform/foreground/foreground_watcher.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr int kProfiles = Device::kProfileCount;
constexpr int kMaxNameLength = kProfileNameUnits - 1;
constexpr int kMaxPathLength = kBoundAppPathUnits - 1;

QString FromUnits(const char16_t* units, int maxLength) {
    // A null pointer gives an empty string. The count stops at maxLength, so a field without a
    // terminator is not read past its end.
    if (!units) return {};
    int length = 0;
    while (length < maxLength && units[length] != 0) ++length;
    return QString::fromUtf16(units, length);
}

// Copies at most `maxLength` units of `from` and terminates.
void CopyUnits(char16_t* to, const char16_t* from, int maxLength) {
    int i = 0;
    for (; i < maxLength && from[i] != 0; ++i) to[i] = from[i];
    // The zero may land at index maxLength, so the target needs room for maxLength + 1 units: 20
    // characters fill units 0 to 19 and the zero goes to unit 20.
    to[i] = 0;
}

// The profile's name (the first field of the kind's record) and its game path.
void ProfileFields(Device& device, int profile, char16_t** name, char16_t** path) {
    BoundAppPath* bound = nullptr;
    // GetProfile may point bound at a path kept with the record; if it leaves it null, the path
    // comes from BoundApp. A null record gives a null name, which callers have to expect.
    void* record = device.GetProfile(profile, &bound);
    *name = static_cast<char16_t*>(record);
    *path = bound ? bound->data() : device.BoundApp(profile).data();
}

}  // namespace

ProfileSwitcher::ProfileSwitcher(MainWindow& window, const ProgramFolders& folders)
    : window_(window), folders_(folders), watcher_(std::make_unique<ForegroundWatcher>()) {
    profileMenu_ = new QMenu(&window);
    // Each entry carries its profile index as data; its caption stays empty until
    // RefreshProfileSelector sets it.
    for (int i = 0; i < kProfiles; ++i) profileMenu_->addAction(QString())->setData(i);
    connect(watcher_.get(), &ForegroundWatcher::WindowCreated, this,
            [this](const QString& path) { ShellWindowEvent(path, true); });
    connect(watcher_.get(), &ForegroundWatcher::WindowDestroyed, this,
            [this](const QString& path) { ShellWindowEvent(path, false); });
    // Both signals pass remember as false, so a busy spell or the option page pauses the watching
    // without changing the stored wish.
    connect(&window, &MainWindow::busyChanged, this,
            [this](bool busy) { SetShellHookActive(!busy, false); });
    connect(&window, &MainWindow::optionPageShown, this,
            [this](bool shown) { SetShellHookActive(!shown, false); });
    connect(&window, &MainWindow::profileMenuRequested, this, &ProfileSwitcher::ShowProfileMenu);
    connect(&window, &MainWindow::profileManagerRequested, this,
            &ProfileSwitcher::OpenProfileManager);
    // ManageProfiles reaches the manager through this function object and expects 1 for OK; with
    // none set it returns -1.
    profileManagerDialog = [this](ProfileExchange& buffer, const QRect& bounds) {
        return RunProfileManager(buffer, bounds);
    };
}

ProfileSwitcher::~ProfileSwitcher() = default;

QString ProfileSwitcher::ProfileName(int index) const {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return {};
    // -1 stands for the current profile. The range test comes after this, so it also covers the
    // index the device reports.
    if (index == -1) index = device->CurrentProfile();
    if (index < 0 || index >= kProfiles) return {};
    char16_t* name = nullptr;
    char16_t* path = nullptr;
    ProfileFields(*device, index, &name, &path);
    return FromUnits(name, kMaxNameLength);
}

void ProfileSwitcher::RefreshProfileSelector() {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || !profileMenu_) return;
    const QList<QAction*> items = profileMenu_->actions();
    for (int j = 0; j < items.size(); ++j) {
        items[j]->setText(QString::fromStdString(MenuCaption(ProfileName(j).toStdString())));
        // The default action marks the current profile in the menu.
        if (j == device->CurrentProfile()) profileMenu_->setDefaultAction(items[j]);
    }
    window_.ShowProfileName(ProfileName(-1));
}

void ProfileSwitcher::ShowProfileMenu(skin::SkinButton* element) {
    window_.ShowSkinPopup(
        profileMenu_, window_.MainSkin(), element, [this](int tag) { SetProfile(tag, -1); }, false);
}

void ProfileSwitcher::SetProfile(int profile, int deviceIndex) {
    if (!registry_) return;
    Device* device = registry_->DeviceAt(deviceIndex);
    // A null from DeviceAt falls back to the current device.
    if (!device) device = registry_->CurrentDevice();
    if (!device) return;
    device->SelectProfile(profile == -1 ? device->CurrentProfile() : profile);
    RefreshProfileSelector();
}

// A negative mode only takes a snapshot, mode 0 takes one, runs the manager and writes back on OK,
// and a mode from 1 up writes back the buffer as it stands. The manager calls modes 1 and -1 while
// mode 0 is still waiting for it, and all of them work on the same profileBuffer_. The result is
// the selected profile, or -1 when nothing could be done or the dialog was not accepted.
int ProfileSwitcher::ManageProfiles(int mode, const QRect& bounds) {
    if (mode < 1) {
        Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
        if (!device) return -1;
        // The device is remembered because the places taken below point into it, and the
        // write-back may come much later.
        profileTarget_ = EditTarget::On(*device);
        profileBuffer_ = ProfileExchange{};
        profilePlaces_ = ProfilePlaces{};
        profileBuffer_.selected = device->CurrentProfile();
        for (int i = 0; i < kProfiles; ++i) {
            ProfileFields(*device, i, &profilePlaces_.names[i], &profilePlaces_.paths[i]);
            // A device that keeps no name leaves the empty one from the reset above.
            if (profilePlaces_.names[i])
                CopyUnits(profileBuffer_.names[i].data(), profilePlaces_.names[i], kMaxNameLength);
            CopyUnits(profileBuffer_.paths[i].data(), profilePlaces_.paths[i], kMaxPathLength);
        }
    }
    if (mode == 0) {
        // Any result but 1 skips the write-back, though an Apply made in the meantime has already
        // gone through mode 1.
        if (!profileManagerDialog || profileManagerDialog(profileBuffer_, bounds) != 1) return -1;
    } else if (mode < 0) {
        return profileBuffer_.selected;
    }
    // The places are the snapshot's device's: a device that left since is another one.
    if (!profileTarget_.Reachable()) return -1;
    Device& device = *profileTarget_.device;
    for (int i = 0; i < kProfiles; ++i) {
        // The buffer may come back without terminators: copy no more than a field holds.
        profileBuffer_.names[i].back() = 0;
        profileBuffer_.paths[i].back() = 0;
        if (profilePlaces_.names[i])
            CopyUnits(profilePlaces_.names[i], profileBuffer_.names[i].data(), kMaxNameLength);
        if (profilePlaces_.paths[i])
            CopyUnits(profilePlaces_.paths[i], profileBuffer_.paths[i].data(), kMaxPathLength);
    }
    RefreshProfileSelector();
    // SetProfile takes an index, so the device is looked up by its address; its position may have
    // changed while the manager was open.
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->DeviceAt(i) == &device) SetProfile(profileBuffer_.selected, i);
    return profileBuffer_.selected;
}

int ProfileSwitcher::RunProfileManager(ProfileExchange& buffer, const QRect& bounds) {
    // The window is created on first use and kept for later calls.
    if (!profileManager_) profileManager_ = std::make_unique<ProfileManagerWindow>();
    ProfileManagerWindow::Actions actions;
    actions.apply = [this, bounds] { ManageProfiles(1, bounds); };
    actions.snapshot = [this, bounds] { ManageProfiles(-1, bounds); };
    actions.exportProfile = [this](int profile) { ExportProfile(profile); };
    actions.importProfile = [this](int profile) { ImportProfile(profile); };
    actions.browse = [this](const QString& current) {
        return ProfileManagerWindow::BrowseForProgram(profileManager_.get(), current);
    };
    // Switching by game waits for the device while its profiles are edited; a device that
    // leaves closes the manager as Cancel.
    const auto lease = registry_->Sessions().Open(
        profileTarget_, [window = QPointer<ProfileManagerWindow>(profileManager_.get())] {
            // The QPointer turns null if the window is destroyed first, so a late call does
            // nothing.
            if (window && window->isVisible()) window->reject();
        });
    // The lease is a local, so it is held until the dialog has returned.
    return profileManager_->ManageProfileNames(QString::fromStdString(folders_.skins),
                                               QStringLiteral("skin_profile_manager.ini"), &buffer,
                                               bounds, std::move(actions));
}

void ProfileSwitcher::OpenProfileManager(skin::SkinButton* element) {
    QRect bounds = window_.geometry();
    // The area moves right by the clicked element's right edge: with the window at x 100 and an
    // edge at 60 it starts at x 160, with size and y unchanged. The element must not be null.
    bounds.translate(element->main.rect.right, 0);
    ManageProfiles(0, bounds);
}

// ---- Switching by the foreground application ----------------------------------------------

void ProfileSwitcher::SetShellHookActive(bool active, bool remember) {
    // Only a call with remember set changes the wish. Watching needs the request, the wish and an
    // idle window together, so the end of a busy spell turns it back on only if it was wanted.
    if (remember) shellHookWanted_ = active;
    const bool on = active && shellHookWanted_ && !window_.IsBusy();
    watcher_->SetActive(on);
}

bool ProfileSwitcher::ShellHookActive() const {
    return watcher_->IsActive();
}

// Turns the watcher off and leaves the stored wish as it is.
void ProfileSwitcher::StopWatching() {
    watcher_->SetActive(false);
}

void ProfileSwitcher::ShellWindowEvent(const QString& exePath, bool created) {
    if (!registry_ || exePath.size() < 2) return;
    for (int d = 0; d < registry_->DeviceCount(); ++d) {
        Device* device = registry_->DeviceAt(d);
        for (int j = 0; j < kProfiles; ++j) {
            // A destroyed window is matched the same way and switches nothing.
            if (device->MatchGamePath(j, exePath) < 0 || !created) continue;
            // The low byte holds the profile and the next one the device: profile 3 on device 2
            // gives 3 + 256 * 2 = 515, which ProfileSwitchMessage splits again into 515 & 0xFF = 3
            // and 515 >> 8 = 2.
            const unsigned param = static_cast<unsigned>(j + 256 * d);
            // The handle travels with the message, which is dropped if Handle() gives another
            // value by the time it arrives.
            const quintptr handle = Handle();
            QMetaObject::invokeMethod(
                this, [this, param, handle] { ProfileSwitchMessage(param, handle); },
                Qt::QueuedConnection);
        }
    }
}

void ProfileSwitcher::ProfileSwitchMessage(unsigned shortParam, quintptr handle) {
    if (handle != Handle() || !registry_) return;
    const int profile = static_cast<int>(shortParam & 0xFF);
    const int deviceIndex = static_cast<int>((shortParam >> 8) & 0xFF);
    // The message was queued, so the device list may have become shorter since; the index is
    // tested again.
    if (deviceIndex >= registry_->DeviceCount() || profile >= kProfiles) return;
    registry_->Sessions().WhenFree(
        registry_->DeviceAt(deviceIndex),
        [this, deviceIndex, profile] { SwitchByGame(deviceIndex, profile); }, "switch by game");
}

// May run long after the match, so the device is looked up anew by its index.
void ProfileSwitcher::SwitchByGame(int deviceIndex, int profile) {
    Device* device = registry_ ? registry_->DeviceAt(deviceIndex) : nullptr;
    if (!device) return;
    // Another window of the game that already runs on the device changes nothing.
    if (device->CurrentProfile() != profile || device->ActiveProfile() != profile) {
        device->DropEdits();
        SetProfile(profile, deviceIndex);
        // Commit follows SetProfile, so the new selection is in place when it runs.
        device->Commit(false);
        char16_t* name = nullptr;
        char16_t* path = nullptr;
        ProfileFields(*device, profile, &name, &path);
        emit switchedByGame(LangText(device->Descriptor().displayNameRow),
                            FromUnits(name, kMaxNameLength));
    }
    // Sent in both cases, also when the game's profile was already running.
    registry_->SendKeepAlive(deviceIndex);
}

}  // namespace vt
