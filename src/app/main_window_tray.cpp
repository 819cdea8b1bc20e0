// The window state of MainWindow: the tray icon and its menu, opening the window, the update hint
// and the busy state.

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/app_state.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "platform/foreground/foreground_watcher.h"
#include "platform/system/message_pump.h"
#include "platform/system/window_utils.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {
// Ties the window to the presence of a device: without one the tray icon and the window are
// hidden, and showing the window is refused. CreateTray must run first, because the other methods
// use its icon, menu actions and timer. A found update can bring the window up by a queued
// request, while a timer waits until the window is active before opening the update window.
// SetBusy counts nested busy phases and blocks the controls, tray double-clicks and the shell hook
// until the last one ends.
constexpr int kAutoUpdateHintMs = 200;
// With 10 ms a round, ShowMainWindow waits about one second for the window to become active.
constexpr int kForegroundRounds = 100;
constexpr int kForegroundRoundMs = 10;
constexpr int kMaxBusyControls = 8192;
}  // namespace

void MainWindow::CreateTray() {
    trayMenu_ = new QMenu(this);
    configAction_ = trayMenu_->addAction(QString(), this, &MainWindow::ConfigClick);
    trayMenu_->setDefaultAction(configAction_);
    trayMenu_->addSeparator();
    checkUpdateAction_ = trayMenu_->addAction(QString(), this, &MainWindow::CheckUpdateClick);
    trayMenu_->addSeparator();
    exitAction_ = trayMenu_->addAction(QString(), this, &MainWindow::ExitClick);
    checkUpdateAction_->setEnabled(false);
    // Stays disabled until UpdateTrayIcon finds a device.
    configAction_->setEnabled(false);

    tray_ = new QSystemTrayIcon(this);
    tray_->setToolTip(QString::fromUtf8(kApplicationTitle));
    if (!icon_.isNull()) tray_->setIcon(icon_);
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (!trayInput_) return;
                if (reason == QSystemTrayIcon::DoubleClick && configEnabled_)
                    ShowMainWindow(true, false);
            });

    timerAutoUpdateHint_ = new QTimer(this);
    timerAutoUpdateHint_->setInterval(kAutoUpdateHintMs);
    connect(timerAutoUpdateHint_, &QTimer::timeout, this, &MainWindow::TimerAutoUpdateHintTimer);
}

void MainWindow::UpdateTrayIcon(int state) {
    // A negative state asks the registry; otherwise 0 means absent and a positive value present.
    const bool present = state < 0 ? registry_ && registry_->AnyDevicePresent(true) : state > 0;
    QIcon icon = icon_;
    if (!present && !iconUnplug_.isNull()) icon = iconUnplug_;
    if (!icon.isNull()) tray_->setIcon(icon);
    trayVisible_ = present;
    configEnabled_ = present;
    configAction_->setEnabled(present);
    // A tray icon without a picture is not shown, even when a device is present.
    tray_->setVisible(present && !tray_->icon().isNull());
    if (!present) hide();
}

void MainWindow::ConfigClick() {
    ShowMainWindow(true, false);
}

void MainWindow::CheckUpdateClick() {
    if (!registry_ || !registry_->AnyDevicePresent(true)) return;
    // Set before the check starts, so that SetUpdateCount knows the user asked and brings up the
    // window if updates are found.
    autoUpdateHint_ = true;
    RunUpdateCheck();
}

void MainWindow::SetUpdateCount(int count) {
    // A hint still pending from an earlier count is cancelled first.
    timerAutoUpdateHint_->stop();
    updateCount_ = count;
    if (mainSkin_) {
        const QString skins = QString::fromStdString(folders_.skins);
        if (count <= 0) {
            mainSkin_->ReplaceElementPictures(
                "Update Tool", skins, QStringLiteral("Main_UpdateToolButton_normal.bmp"),
                QStringLiteral("Main_UpdateToolButton_over.bmp"),
                QStringLiteral("Main_UpdateToolButton_down.bmp"), QString(), false);
            mainSkin_->SetElementText("Update Tool", QString());
        } else {
            mainSkin_->ReplaceElementPictures(
                "Update Tool", skins, QStringLiteral("Main_UpdateToolButton-1_normal.bmp"),
                QStringLiteral("Main_UpdateToolButton-1_over.bmp"),
                QStringLiteral("Main_UpdateToolButton-1_down.bmp"), QString(), false);
            mainSkin_->SetElementText("Update Tool", QString::number(count));
            mainSkin_->SetElementEnabled("Update Tool", true);
        }
        mainSkin_->Present();
    }
    if (autoUpdateHint_ && count > 0) {
        // Queued, so the window is shown only after the caller of SetUpdateCount has returned.
        QMetaObject::invokeMethod(
            this,
            [this] {
                HandleInstanceMessage({kShowRequest, kRequestCode, kRequestGuard});
            },
            Qt::QueuedConnection);
        timerAutoUpdateHint_->start();
    }
}

void MainWindow::TimerAutoUpdateHintTimer() {
    if (QCoreApplication::closingDown() || Runtime().terminating) return;
    timerAutoUpdateHint_->stop();
    // The update window opens only over a visible, active main window and not during a firmware
    // update; until then each tick starts the timer again.
    if (!Runtime().firmwareUpdateRunning && isVisible() && isActiveWindow()) {
        if (updateCount_ > 0 && autoUpdateHint_) {
            // Cleared before opening, so one hint opens the update window once.
            autoUpdateHint_ = false;
            App().showAtFirstDetection = false;
            OpenUpdateWindow(true);
        }
        return;
    }
    timerAutoUpdateHint_->start();
}

void MainWindow::ShowMainWindow(bool show, bool force) {
    // PumpMessages below can deliver another request to show the window; the flag turns such a
    // nested call away, and the scope guard resets it on every return.
    if (!App().started || showingWindow_ || !configEnabled_) return;
    showingWindow_ = true;
    const auto done = qScopeGuard([this] { showingWindow_ = false; });
    // Without a wish to show, the window keeps its state: a visible one is handled as if showing
    // had been asked for.
    if (!show) show = isVisible();
    RedrawSkins();
    if (!registry_->AnyDevicePresent(false)) return;

    bool settled = false;
    if (force || !isVisible()) {
        const bool wasVisible = isVisible();
        if (!show) hide();
        for (int i = 0; i < registry_->DeviceCount(); ++i)
            registry_->DeviceAt(i)->RefreshState(show ? 1 : 0);
        bool selected = registry_->SelectDevice(registry_->CurrentIndex(), true, true);
        // If the current device cannot be selected, the next one is tried.
        if (!selected) selected = registry_->SelectNextDevice();
        // A window that was already visible with a device selected needs no wait for activation
        // and no second selection.
        settled = selected && wasVisible;
    }
    if (show) {
        this->show();
        update();
        BringWindowToFront(this);
        if (!settled) {
            for (int round = 0; round < kForegroundRounds && !isActiveWindow(); ++round) {
                PumpMessages(kForegroundRoundMs);
                // A device may be unplugged while messages are handled, and then there is nothing
                // left to show.
                if (!registry_->AnyDevicePresent(false)) return;
            }
            registry_->SelectDevice(registry_->CurrentIndex(), false, true);
        }
    }
    registry_->SendKeepAlive(-1);
}

// The argument is true at the end of a busy phase and false at its start. Calls nest: after two
// starts the count is 2, the first end lowers it to 1 and returns, and the second reaches 0 and
// restores everything.
void MainWindow::SetBusy(bool idle) {
    if (!idle) {
        if (busyCount_++ > 0) return;
        SetShellHookActive(false, false);
        setCursor(Qt::WaitCursor);
        trayInput_ = false;
        busyStates_.clear();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (static_cast<int>(busyStates_.size()) >= kMaxBusyControls) break;
            // Remembers which controls were disabled beforehand, so that they are not enabled at
            // the end.
            busyStates_.emplace_back(child, child->isEnabled());
            child->setEnabled(false);
        }
        RedrawSkins();
        return;
    }
    // An end without a matching start is ignored, which keeps the count from going below zero.
    if (busyCount_ == 0 || --busyCount_ > 0) return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child created during the busy phase has no saved state and is enabled.
        bool enabled = true;
        for (const auto& [widget, state] : busyStates_)
            if (widget == child) enabled = state;
        child->setEnabled(enabled);
    }
    busyStates_.clear();
    RedrawSkins();
    // Works only because the count is already zero here; SetShellHookActive refuses while it is
    // higher.
    SetShellHookActive(true, false);
    // Double-clicks on the tray icon stay ignored if the program has not finished starting.
    trayInput_ = App().started;
    unsetCursor();
}

}  // namespace vt
