#include "app/tray_controller.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/app_state.h"
#include "app/main_window.h"
#include "platform/program_folders.h"
#include "platform/system/autostart.h"
#include "ui/lang/lang_text.h"

namespace vt {

TrayController::TrayController(MainWindow& window, const TrayIcons& icons)
    : window_(window), icons_(icons) {
    menu_ = new QMenu(&window);
    configAction_ = menu_->addAction(QString(), this, &TrayController::ConfigClick);
    menu_->setDefaultAction(configAction_);
    menu_->addSeparator();
    checkUpdateAction_ = menu_->addAction(QString(), this, &TrayController::CheckUpdateClick);
    autostartAction_ = menu_->addAction(QString(), this, &TrayController::StartWithDesktopClick);
    autostartAction_->setCheckable(true);
    autostartAction_->setChecked(AutostartEnabled(UserConfigHome()));
    menu_->addSeparator();
    exitAction_ = menu_->addAction(QString(), this, &TrayController::ExitClick);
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
                const bool open =
                    reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger;
                if (open && window_.Openable()) window_.ShowMainWindow(true, false);
            });
    window.SetReopenableWhenHidden([this] { return Reachable(); });
    connect(&window, &MainWindow::busyChanged, this,
            [this](bool busy) { input_ = !busy && App().started; });
}

void TrayController::SetDevicesPresent(bool present) {
    QIcon icon = icons_.normal;
    if (!present && !icons_.unplugged.isNull()) icon = icons_.unplugged;
    if (!icon.isNull()) tray_->setIcon(icon);
    visible_ = present;
    configAction_->setEnabled(present);
    tray_->setVisible(present && !tray_->icon().isNull());
    window_.SetOpenable(present);
}

bool TrayController::Reachable() const {
    return tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::EnableInput() {
    checkUpdateAction_->setEnabled(true);
    input_ = true;
}

void TrayController::ApplyTexts() {
    configAction_->setText(LangText(5));
    checkUpdateAction_->setText(LangText(317));
    autostartAction_->setText(LangText(329));
    exitAction_->setText(LangText(6));
}

void TrayController::StartWithDesktopClick(bool enabled) {
    SetAutostart(UserConfigHome(), enabled, QCoreApplication::applicationFilePath().toStdString());
    autostartAction_->setChecked(AutostartEnabled(UserConfigHome()));
}

void TrayController::ConfigClick() {
    window_.ShowMainWindow(true, false);
}

}  // namespace vt
