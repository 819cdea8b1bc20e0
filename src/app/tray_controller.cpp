/*
 * Builds the tray icon and its menu, and turns clicks into signals or into opening a window. Most
 * entries are fixed, while the profile entries are thrown away and rebuilt from the registry
 * whenever devices or profiles change and each time the menu is about to show. Construction leaves
 * the texts empty and the main entries disabled; ApplyTexts, SetRegistry and EnableInput complete
 * the set-up. Whether a device is present decides the icon and which window a click opens.
 */
#include "app/tray_controller.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/no_device_window.h"
#include "control/control_commands.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "platform/program_folders.h"
#include "platform/system/autostart.h"
#include "ui/lang/lang_text.h"

namespace vt {

TrayController::TrayController(MainWindow& window, const TrayIcons& icons,
                               const QString& skinsFolder)
    : window_(window), noDevice_(std::make_unique<NoDeviceWindow>(skinsFolder)), icons_(icons) {
    menu_ = new QMenu(&window);
    configAction_ = menu_->addAction(QString(), this, &TrayController::ConfigClick);
    menu_->setDefaultAction(configAction_);
    // Marks the place for the profile entries: they are inserted before this separator and so sit
    // between it and the configuration entry.
    profilesEnd_ = menu_->addSeparator();
    checkUpdateAction_ = menu_->addAction(QString(), this, &TrayController::CheckUpdateClick);
    autostartAction_ = menu_->addAction(QString(), this, &TrayController::StartWithDesktopClick);
    autostartAction_->setCheckable(true);
    autostartAction_->setChecked(AutostartEnabled(UserConfigHome()));
    sdkServerAction_ = menu_->addAction(QString());
    sdkServerAction_->setCheckable(true);
    // triggered fires on a user's choice but not on setChecked, so SetSdkServerOn can update the
    // tick without sending the request again.
    connect(sdkServerAction_, &QAction::triggered, this, &TrayController::sdkServerToggled);
    lightsOffAction_ =
        menu_->addAction(QString(), this, &TrayController::lightsOffWhenLockedChosen);
    lightsOffAction_->setCheckable(true);
    menu_->addSeparator();
    connect(menu_, &QMenu::aboutToShow, this, &TrayController::RefreshProfileItems);
    exitAction_ = menu_->addAction(QString(), this, &TrayController::ExitClick);
    // Both stay disabled until EnableInput.
    checkUpdateAction_->setEnabled(false);
    configAction_->setEnabled(false);

    tray_ = new QSystemTrayIcon(this);
    tray_->setToolTip(QString::fromUtf8(kApplicationTitle));
    if (!icons_.normal.isNull()) tray_->setIcon(icons_.normal);
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (!input_) return;
                // Hosts that know only a single click send Trigger and never DoubleClick.
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                    ConfigClick();
            });
    // Asked again at each use, since the tray can come or go while the program runs.
    window.SetReopenableWhenHidden([this] { return Reachable(); });
    // Gates clicks on the icon only; the menu entries keep their own enabled state.
    connect(&window, &MainWindow::busyChanged, this,
            [this](bool busy) { input_ = !busy && App().started; });
}

TrayController::~TrayController() = default;

void TrayController::SetDevicesPresent(bool present) {
    QIcon icon = icons_.normal;
    // Without an unplugged icon the normal one stays in use.
    if (!present && !icons_.unplugged.isNull()) icon = icons_.unplugged;
    if (!icon.isNull()) tray_->setIcon(icon);
    // The previous state is needed below to tell a first arrival from a repeated report.
    const bool hadDevices = visible_;
    visible_ = present;
    window_.SetOpenable(present);
    // Before start-up is done only the picture and the flags are recorded; EnableInput shows the
    // icon later.
    if (!App().started) return;
    ShowIcon();
    // A device arriving while the no-device window is open is the first one: the registry opens
    // the main window for it when asked to, and the device pages take that window's place.
    if (present && !hadDevices && noDevice_->isVisible()) {
        noDevice_->hide();
        App().showAtFirstDetection = true;
    }
}

// isVisible() only tells that the icon was asked to show; a desktop without a tray still leaves
// the user no way back to a hidden window.
bool TrayController::Reachable() const {
    return tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::EnableInput() {
    checkUpdateAction_->setEnabled(true);
    configAction_->setEnabled(true);
    input_ = true;
    ShowIcon();
}

void TrayController::ShowIcon() {
    // An icon without a picture would be an invisible or blank entry, so it stays hidden until one
    // is set.
    tray_->setVisible(!tray_->icon().isNull());
}

void TrayController::ApplyTexts() {
    configAction_->setText(LangText(5));
    checkUpdateAction_->setText(LangText(317));
    autostartAction_->setText(LangText(329));
    sdkServerAction_->setText(LangText(344));
    lightsOffAction_->setText(LangText(349));
    exitAction_->setText(LangText(6));
    // The device captions come from the language table too, so they are rebuilt with the new
    // texts.
    RefreshProfileItems();
}

void TrayController::SetLightsOffWhenLocked(bool on) {
    lightsOffAction_->setChecked(on);
}

void TrayController::SetRegistry(DeviceRegistry* registry) {
    // Without this the old registry would go on triggering rebuilds, and setting the same one
    // twice would double them.
    if (registry_) disconnect(registry_, nullptr, this, nullptr);
    registry_ = registry;
    if (registry_) {
        // From the event loop: a switch may come from one of the items being replaced.
        for (auto signal : {&DeviceRegistry::profileSwitched, &DeviceRegistry::devicePresent,
                            &DeviceRegistry::deviceRemoved})
            connect(registry_, signal, this, &TrayController::RefreshProfileItems,
                    Qt::QueuedConnection);
    }
    RefreshProfileItems();
}

void TrayController::RefreshProfileItems() {
    // Entries go before their groups: a profile entry is a child of its group, so deleting the
    // group first would free it and leave this list with dangling pointers. Deleting an action
    // also takes it out of the menu.
    for (QAction* item : profileItems_) delete item;
    for (QActionGroup* group : profileGroups_) delete group;
    profileItems_.clear();
    profileGroups_.clear();
    if (!registry_) return;
    // Not while a bootloader writes: the devices cannot be switched then.
    const bool enabled = !Runtime().firmwareWriting;
    for (int i = 0; i < registry_->DeviceCount(); ++i) {
        if (!registry_->IsDevicePresent(true, i) || !registry_->IsDeviceUsable(i)) continue;
        Device& device = *registry_->DeviceAt(i);
        auto* caption = new QAction(LangText(device.Descriptor().displayNameRow), menu_);
        caption->setEnabled(false);
        menu_->insertAction(profilesEnd_, caption);
        profileItems_.push_back(caption);
        // One group per device, so that ticking a profile clears only the other ticks of that
        // device.
        auto* group = new QActionGroup(menu_);
        profileGroups_.push_back(group);
        for (int p = 0; p < Device::kProfileCount; ++p) {
            auto* item = new QAction(
                QStringLiteral("%1  %2").arg(p + 1).arg(ProfileNameOf(device, p)), group);
            // Both numbers count from 0 here while the label counts from 1: the first profile of
            // the second device is "profile-1-0" and reads "1" before its name.
            item->setObjectName(QStringLiteral("profile-%1-%2").arg(i).arg(p));
            item->setCheckable(true);
            item->setChecked(p == device.CurrentProfile());
            item->setEnabled(enabled);
            // Queued, so the click has finished before a receiver switches the profile, which can
            // lead to this very entry being deleted. The indices are captured by value and do not
            // depend on the entry.
            connect(
                item, &QAction::triggered, this, [this, i, p] { emit profileChosen(i, p); },
                Qt::QueuedConnection);
            menu_->insertAction(profilesEnd_, item);
            profileItems_.push_back(item);
        }
    }
}

void TrayController::StartWithDesktopClick(bool enabled) {
    SetAutostart(UserConfigHome(), enabled, QCoreApplication::applicationFilePath().toStdString());
    // The tick is read back from the system instead of taken from the click, so a change that did
    // not take hold shows as such.
    autostartAction_->setChecked(AutostartEnabled(UserConfigHome()));
}

void TrayController::SetSdkServerOn(bool on) {
    sdkServerAction_->setChecked(on);
}

// An empty note restores the plain title; otherwise the note becomes a second line of the tooltip.
void TrayController::SetLightingNote(const QString& note) {
    const QString title = QString::fromUtf8(kApplicationTitle);
    tray_->setToolTip(note.isEmpty() ? title : title + QStringLiteral("\n") + note);
}

// Openable follows the last SetDevicesPresent call. With no device the no-device window opens
// instead, and before start-up is done nothing happens.
void TrayController::ConfigClick() {
    if (window_.Openable())
        window_.ShowMainWindow(true, false);
    else if (App().started)
        noDevice_->Open();
}

}  // namespace vt
