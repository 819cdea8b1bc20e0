// Profiles in MainWindow: the profile selector and its menu, the profile manager hand-over, export
// and import of profile files, and the switch to a profile when a window of its game appears.

#include <QFileDialog>
#include <QMenu>

#include "app/main_window.h"
#include "device/device.h"
#include "device/registry/device_registry.h"
#include "platform/display_text.h"
#include "platform/foreground/foreground_watcher.h"
#include "platform/system/key_state.h"
#include "platform/system/message_pump.h"

namespace vt {

namespace {

// Moves profile names and game paths between the device's records and the user interface,
// transfers profile files, and turns window events into profile switches. Most paths end in
// SetProfile, which selects the profile on a device and then refreshes the menu and the selector
// text. ManageProfiles works on a member buffer, with pointers to the device's fields kept beside
// it for writing the result back. Window events are not acted on directly: each match is packed
// into a number and queued, and checked again on delivery.
constexpr int kProfiles = Device::kProfileCount;
constexpr int kMaxNameLength = kProfileNameUnits - 1;
constexpr int kMaxPathLength = kBoundAppPathUnits - 1;
constexpr int kReleaseWaitMs = 10;

QString FromUnits(const char16_t* units, int maxLength) {
    // A null pointer gives an empty string, and a field without a terminator is read no further
    // than maxLength.
    if (!units) return {};
    int length = 0;
    while (length < maxLength && units[length] != 0) ++length;
    return QString::fromUtf16(units, length);
}

// Copies at most `maxLength` units of `from` and terminates.
void CopyUnits(char16_t* to, const char16_t* from, int maxLength) {
    int i = 0;
    for (; i < maxLength && from[i] != 0; ++i) to[i] = from[i];
    // The destination needs maxLength + 1 units. The limits above are one less than the field
    // sizes, so this zero lands at the latest in the field's last unit.
    to[i] = 0;
}

// The profile's name (the first field of the kind's record) and its game path.
void ProfileFields(Device& device, int profile, char16_t** name, char16_t** path) {
    // Stays null when GetProfile supplies no path; the path then comes from BoundApp. The caller
    // gets pointers rather than copies, which lets ManageProfiles write through them.
    BoundAppPath* bound = nullptr;
    void* record = device.GetProfile(profile, &bound);
    *name = static_cast<char16_t*>(record);
    *path = bound ? bound->data() : device.BoundApp(profile).data();
}

// Waits until the left button is up, so that the release does not reach the skin beneath.
void WaitForButtonRelease() {
    while (IsKeyDown(kVkLButton)) PumpMessages(kReleaseWaitMs);
}

}  // namespace

QString MainWindow::ProfileName(int index) const {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return {};
    // -1 stands for the current profile. It is replaced before the range check, so the device's
    // own answer is checked too.
    if (index == -1) index = device->CurrentProfile();
    if (index < 0 || index >= kProfiles) return {};
    char16_t* name = nullptr;
    char16_t* path = nullptr;
    ProfileFields(*device, index, &name, &path);
    return FromUnits(name, kMaxNameLength);
}

void MainWindow::RefreshProfileSelector() {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || !profileMenu_) return;
    const QList<QAction*> items = profileMenu_->actions();
    for (int j = 0; j < items.size(); ++j) {
        items[j]->setText(QString::fromStdString(MenuCaption(ProfileName(j).toStdString())));
        // The menu entries are in profile order, so an entry's position is its profile index.
        if (j == device->CurrentProfile()) profileMenu_->setDefaultAction(items[j]);
    }
    if (mainSkin_) {
        mainSkin_->SetElementText("Profile Select", ProfileName(-1));
        mainSkin_->Present();
    }
}

void MainWindow::ShowProfileMenu(skin::SkinButton* element) {
    ShowSkinPopup(
        profileMenu_, mainSkin_.get(), element, [this](int tag) { SetProfile(tag, -1); }, false);
}

void MainWindow::SetProfile(int profile, int deviceIndex) {
    if (!registry_) return;
    Device* device = registry_->DeviceAt(deviceIndex);
    // An index that yields no device falls back to the current one.
    if (!device) device = registry_->CurrentDevice();
    if (!device) return;
    // -1 selects the current profile again, which ImportProfileFrom uses after a file has been
    // read.
    device->SelectProfile(profile == -1 ? device->CurrentProfile() : profile);
    RefreshProfileSelector();
}

// Mode 0 fills the buffer, runs the dialog and writes the result back. A negative mode only fills
// the buffer and returns the selected profile. A positive mode writes back what the buffer already
// holds, so it relies on an earlier call with a mode below 1. The result is -1 when there is no
// device or the dialog was not confirmed.
int MainWindow::ManageProfiles(int mode, const QRect& bounds) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return -1;
    if (mode < 1) {
        profileBuffer_ = ProfileExchange{};
        profilePlaces_ = ProfilePlaces{};
        profileBuffer_.selected = device->CurrentProfile();
        for (int i = 0; i < kProfiles; ++i) {
            ProfileFields(*device, i, &profilePlaces_.names[i], &profilePlaces_.paths[i]);
            if (profilePlaces_.names[i])
                CopyUnits(profileBuffer_.names[i].data(), profilePlaces_.names[i], kMaxNameLength);
            CopyUnits(profileBuffer_.paths[i].data(), profilePlaces_.paths[i], kMaxPathLength);
        }
    }
    if (mode == 0) {
        // No installed dialog, or any result but 1, counts as cancelled, and the device's fields
        // stay as they were.
        if (!profileManagerDialog || profileManagerDialog(profileBuffer_, bounds) != 1) return -1;
    } else if (mode < 0) {
        return profileBuffer_.selected;
    }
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
    // Selecting comes after the write-back, so the refresh inside SetProfile already shows the new
    // names.
    SetProfile(profileBuffer_.selected, -1);
    return profileBuffer_.selected;
}

void MainWindow::OpenProfileManager(skin::SkinButton* element) {
    QRect bounds = geometry();
    // Shifts the window's rectangle right by the element's right edge; the vertical position
    // stays.
    bounds.translate(element->main.rect.right, 0);
    ManageProfiles(0, bounds);
}

bool MainWindow::ExportProfileTo(int index, const QString& path) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || path.isEmpty()) return false;
    // Every registered device has to accept the file name, not only the current one; a single
    // refusal ends the export before the transfer starts.
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (!registry_->DeviceAt(i)->AcceptsProfileFileName(path.toStdString())) return false;
    // The first argument is the direction: false writes the file, true in ImportProfileFrom reads
    // it.
    return device->TransferProfileFile(false, index, path);
}

bool MainWindow::ImportProfileFrom(int index, const QString& path) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || path.isEmpty()) return false;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (!registry_->DeviceAt(i)->AcceptsProfileFileName(path.toStdString())) return false;
    if (!device->TransferProfileFile(true, index, path)) return false;
    // The macro editor decides which assignments are macros it should learn.
    if (adoptImportedMacro)
        for (int key = 0; KeyFunctionRecord* record = device->GetAssignment(key, index); ++key)
            adoptImportedMacro(record);
    // Selects the current profile again even if the file went into another one, and refreshes the
    // names shown.
    SetProfile(-1, -1);
    return true;
}

namespace {

// The extension carries its leading dot: a description "Profile" with ".abc" gives "Profile
// (*.abc)".
QString ProfileFilter(Device& device) {
    return QStringLiteral("%1 (*%2)")
        .arg(QString::fromUtf8(device.Descriptor().profileFileDescription),
             QString::fromUtf8(device.Descriptor().profileFileExtension));
}

QString StartFolder(const std::string& config) {
    return QString::fromStdString(config);
}

}  // namespace

void MainWindow::ExportProfile(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return;
    const QString extension = QString::fromUtf8(device->Descriptor().profileFileExtension);
    QFileDialog dialog(this, QString(), StartFolder(folders_.config), ProfileFilter(*device));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is passed without the dot that the filter pattern needs.
    dialog.setDefaultSuffix(extension.mid(1));
    dialog.selectFile(ProfileName(index));
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Runs after a cancelled dialog as well, since that can also end with a mouse click.
    WaitForButtonRelease();
    if (ok) ExportProfileTo(index, dialog.selectedFiles().front());
}

void MainWindow::ImportProfile(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return;
    const QString extension = QString::fromUtf8(device->Descriptor().profileFileExtension);
    QFileDialog dialog(this, QString(), StartFolder(folders_.config), ProfileFilter(*device));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(extension.mid(1));
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    WaitForButtonRelease();
    if (ok) ImportProfileFrom(index, dialog.selectedFiles().front());
}

// ---- Switching by the foreground application ----------------------------------------------

void MainWindow::SetShellHookActive(bool active, bool remember) {
    if (remember) shellHookWanted_ = active;
    // The hook runs only if it is asked for now, was wanted when last remembered, and nothing is
    // busy. SetBusy passes remember as false, so the end of a busy phase does not switch on a hook
    // the user had off.
    const bool on = active && shellHookWanted_ && busyCount_ == 0;
    if (watcher_) watcher_->SetActive(on);
}

bool MainWindow::ShellHookActive() const {
    return watcher_ && watcher_->IsActive();
}

void MainWindow::ShellWindowEvent(const QString& exePath, bool created) {
    if (!registry_ || exePath.size() < 2) return;
    for (int d = 0; d < registry_->DeviceCount(); ++d) {
        Device* device = registry_->DeviceAt(d);
        for (int j = 0; j < kProfiles; ++j) {
            // A destroyed window is matched the same way and switches nothing.
            if (device->MatchGamePath(j, exePath) < 0 || !created) continue;
            // The low byte holds the profile and the next one the device: profile 2 of device 1
            // gives 2 + 256 * 1 = 258, which ProfileSwitchMessage splits into 258 & 0xFF = 2 and
            // 258 >> 8 = 1.
            const unsigned param = static_cast<unsigned>(j + 256 * d);
            const quintptr handle = Handle();
            QMetaObject::invokeMethod(
                this, [this, param, handle] { ProfileSwitchMessage(param, handle); },
                Qt::QueuedConnection);
        }
    }
}

void MainWindow::ProfileSwitchMessage(unsigned shortParam, quintptr handle) {
    // The handle was taken when the switch was queued; if the window has a different one by now,
    // the message is dropped.
    if (handle != Handle() || !registry_) return;
    const int profile = static_cast<int>(shortParam & 0xFF);
    const int deviceIndex = static_cast<int>((shortParam >> 8) & 0xFF);
    // Checked again at delivery, because the set of devices may have changed while the message
    // waited.
    if (deviceIndex >= registry_->DeviceCount() || profile >= kProfiles) return;
    SetProfile(profile, deviceIndex);
    // Addresses the device from the message, which need not be the current one.
    registry_->DeviceAt(deviceIndex)->Commit(false);
    registry_->SendKeepAlive(deviceIndex);
}

}  // namespace vt
