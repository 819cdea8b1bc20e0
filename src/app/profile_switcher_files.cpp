// Export and import of profile files for ProfileSwitcher: the file dialogs and the transfers,
// which every device must accept the file name for.

#include <QFileDialog>

#include "app/main_window.h"
#include "app/profile_switcher.h"
#include "device/device.h"
#include "device/registry/device_registry.h"
#include "platform/system/key_state.h"
#include "platform/system/message_pump.h"

namespace vt {

namespace {

constexpr int kReleaseWaitMs = 10;

// Waits until the left button is up, so that the release does not reach the skin beneath.
void WaitForButtonRelease() {
    while (IsKeyDown(kVkLButton)) PumpMessages(kReleaseWaitMs);
}

}  // namespace

// Gives false without a current device or a path. The name is put to each registered device, not
// just the current one that does the transfer, so one refusal stops the export before the transfer
// begins.
bool ProfileSwitcher::ExportProfileTo(int index, const QString& path) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || path.isEmpty()) return false;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (!registry_->DeviceAt(i)->AcceptsProfileFileName(path.toStdString())) return false;
    return device->TransferProfileFile(false, index, path);
}

// Passes the same gate as ExportProfileTo before the device is asked to read the file. The steps
// after the transfer run only when it succeeded, so a failed import teaches the macro editor
// nothing and leaves the selection alone.
bool ProfileSwitcher::ImportProfileFrom(int index, const QString& path) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device || path.isEmpty()) return false;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (!registry_->DeviceAt(i)->AcceptsProfileFileName(path.toStdString())) return false;
    if (!device->TransferProfileFile(true, index, path)) return false;
    // The macro editor decides which assignments are macros it should learn.
    if (adoptImportedMacro)
        for (int key = 0; KeyFunctionRecord* record = device->GetAssignment(key, index); ++key)
            adoptImportedMacro(record);
    // Selects the current profile of the current device again, whichever index was imported.
    SetProfile(-1, -1);
    return true;
}

namespace {

// The descriptor's extension carries its own dot: a description "Profile" with ".abc" gives
// "Profile (*.abc)".
QString ProfileFilter(Device& device) {
    return QStringLiteral("%1 (*%2)")
        .arg(QString::fromUtf8(device.Descriptor().profileFileDescription),
             QString::fromUtf8(device.Descriptor().profileFileExtension));
}

QString StartFolder(const std::string& config) {
    return QString::fromStdString(config);
}

}  // namespace

void ProfileSwitcher::ExportProfile(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return;
    const QString extension = QString::fromUtf8(device->Descriptor().profileFileExtension);
    QFileDialog dialog(&window_, QString(), StartFolder(folders_.config), ProfileFilter(*device));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix to a name typed without one; mid(1) drops the leading dot, ".abc"
    // becoming "abc".
    dialog.setDefaultSuffix(extension.mid(1));
    dialog.selectFile(ProfileName(index));
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Runs after a cancel as well, since the click that closed the dialog may still be held down.
    WaitForButtonRelease();
    // The current device is looked up again in there, so one that left while the dialog was open
    // is not reached through the pointer taken above.
    if (ok) ExportProfileTo(index, dialog.selectedFiles().front());
}

void ProfileSwitcher::ImportProfile(int index) {
    Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
    if (!device) return;
    const QString extension = QString::fromUtf8(device->Descriptor().profileFileExtension);
    QFileDialog dialog(&window_, QString(), StartFolder(folders_.config), ProfileFilter(*device));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(extension.mid(1));
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    WaitForButtonRelease();
    // As with export, the device current now takes the file, not the one the dialog was built for.
    if (ok) ImportProfileFrom(index, dialog.selectedFiles().front());
}

}  // namespace vt
