/*
 * Runs the main window's life cycle: creating and releasing its helpers, hiding or closing, coming
 * to the front, the nested busy state and the update hint. Closing normally ends in hiding, and
 * exiting_ is what lets closeEvent accept the event. ShowMainWindow refuses to run until the
 * program has started and SetOpenable has allowed it. SetUpdateCount starts a timer that waits for
 * the window to reach the foreground before the update window opens.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include "app/app_state.h"
#include "app/light_sync_file.h"
#include "app/light_sync_page.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "platform/system/message_pump.h"
#include "platform/system/window_utils.h"
#include "ui/colour/colour_dialog.h"
#include "ui/message_box/balloon_hint.h"
#include "ui/message_box/message_box_window.h"
#include "ui/option_page/option_page.h"

namespace vt {

namespace {
constexpr int kAutoUpdateHintMs = 200;
constexpr int kForegroundRounds = 100;
constexpr int kForegroundRoundMs = 10;
constexpr int kMaxBusyControls = 8192;
}  // namespace

MainWindow::MainWindow(const ProgramFolders& folders, Localisation& localisation)
    : folders_(folders), localisation_(localisation) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    timerAutoUpdateHint_ = new QTimer(this);
    timerAutoUpdateHint_->setInterval(kAutoUpdateHintMs);
    connect(timerAutoUpdateHint_, &QTimer::timeout, this, &MainWindow::TimerAutoUpdateHintTimer);
    formHint_ = std::make_unique<MessageBoxWindow>();
    lightSync_ = std::make_unique<LightSyncPage>(
        *this, std::filesystem::path(folders_.config) / light_sync::kFileName);
    balloon_ = std::make_unique<BalloonHint>();
    skin::SetSkinBalloon(balloon_.get());
}

MainWindow::~MainWindow() {
    ReleaseSkins();
}

// Runs at shutdown and again from the destructor, so it must stand a second call. That is why
// balloon_ is tested, and why lightSync_ is only detached and not destroyed.
void MainWindow::ReleaseSkins() {
    timerAutoUpdateHint_->stop();
    // The skin code was given a raw pointer to the balloon, so it is cleared before the balloon
    // goes.
    if (balloon_) skin::SetSkinBalloon(nullptr);
    balloon_.reset();
    formHint_.reset();
    colourDialog_.reset();
    mainSkin_.reset();
    // Detached before its skin is destroyed, so that the page keeps no pointer to it.
    lightSync_->Attach(nullptr);
    lightSyncSkin_.reset();
    pageButtons_.fill(nullptr);
}

void MainWindow::Exit() {
    // Must be set before close(), because closeEvent reads it to choose between hiding and
    // accepting.
    exiting_ = true;
    close();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == skin::WindowMovedEvent::EventType()) {
        if (registry_)
            for (int i = 0; i < registry_->DeviceCount(); ++i)
                registry_->DeviceAt(i)->OnWindowMoved();
        return true;
    }
    // A hidden window gives its native window and backing store back; showing it makes new ones.
    if (event->type() == QEvent::Hide && !event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            // This runs on a later turn of the event loop, when the window may have been shown
            // again or already destroyed natively, so the state is tested afresh.
            if (!isVisible() && !exiting_ && testAttribute(Qt::WA_WState_Created)) destroy();
        });
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A bootloader is writing: the window stays until the device is safe.
    if (Runtime().firmwareWriting) {
        event->ignore();
        return;
    }
    // Open dialogs end with 2, the cancel result, before their window disappears.
    if (formHint_ && formHint_->isVisible()) formHint_->done(2);
    if (colourDialog_ && colourDialog_->isVisible()) colourDialog_->done(2);
    if (!exiting_) {
        SetLightSyncOpen(false);
        // A hidden window without a tray icon leaves the user nothing to click: keep it on the
        // taskbar. A window with no device present hides all the same.
        if (isVisible() && openable_ && reopenable_ && !reopenable_())
            showMinimized();
        else
            hide();
        event->ignore();
    } else {
        event->accept();
    }
    // Devices hear of a hide as well as of a real exit and tell them apart by exiting_. A close
    // refused during a firmware write never gets here.
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i)
            registry_->DeviceAt(i)->OnMainWindowClose(exiting_);
}

int MainWindow::MessageBox(const QString& skinFile, const QString& message, const QString& title,
                           const QString& message2) {
    // After ReleaseSkins there is no box. A caller that acts only on 1, as ResetDefault does, then
    // takes this as a refusal.
    if (!formHint_) return 2;
    return formHint_->MessageBox(QString::fromStdString(folders_.skins), skinFile, message, title,
                                 message2, geometry());
}

void MainWindow::SetOpenable(bool openable) {
    openable_ = openable;
    if (!openable) hide();
}

void MainWindow::ShowMainWindow(bool show, bool force) {
    if (!App().started || showingWindow_ || !openable_) return;
    // PumpMessages below lets other events run, and one of them could call this method again. The
    // guard clears the flag on every return path.
    showingWindow_ = true;
    const auto done = qScopeGuard([this] { showingWindow_ = false; });
    // A call with show false does not hide a visible window: it is treated as a show. False thus
    // only refreshes a window that is already hidden.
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
        if (!selected) selected = registry_->SelectNextDevice();
        // Only a forced call on a visible window that found a device counts as settled; it skips
        // the wait and the second selection below.
        settled = selected && wasVisible;
    }
    if (show) {
        this->show();
        update();
        BringWindowToFront(this);
        if (!settled) {
            // Waits for activation for at most 100 rounds of 10 ms, about one second, then goes on
            // regardless.
            for (int round = 0; round < kForegroundRounds && !isActiveWindow(); ++round) {
                PumpMessages(kForegroundRoundMs);
                // The device may have left while messages were pumped, so there may be nothing
                // left to select.
                if (!registry_->AnyDevicePresent(false)) return;
            }
            registry_->SelectDevice(registry_->CurrentIndex(), false, true);
        }
    }
    registry_->SendKeepAlive(-1);
}

void MainWindow::SetBusy(bool idle) {
    if (!idle) {
        // Only the outermost call does the work. After two SetBusy(false) calls the count is 2;
        // the first SetBusy(true) lowers it to 1 and returns, the second reaches 0 and restores
        // the controls.
        if (busyCount_++ > 0) return;
        emit busyChanged(true);
        setCursor(Qt::WaitCursor);
        busyStates_.clear();
        // Direct children are enough, since Qt disables a widget's descendants along with it.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (static_cast<int>(busyStates_.size()) >= kMaxBusyControls) break;
            // The state is saved before disabling, so a control that was already disabled stays so
            // afterwards.
            busyStates_.emplace_back(child, child->isEnabled());
            child->setEnabled(false);
        }
        RedrawSkins();
        return;
    }
    // A surplus SetBusy(true) is ignored, which keeps the count from going below zero.
    if (busyCount_ == 0 || --busyCount_ > 0) return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child created during the busy state has no saved entry and ends up enabled.
        bool enabled = true;
        for (const auto& [widget, state] : busyStates_)
            if (widget == child) enabled = state;
        child->setEnabled(enabled);
    }
    busyStates_.clear();
    RedrawSkins();
    emit busyChanged(false);
    unsetCursor();
}

// ---- Update button and hint ----------------------------------------------------------------

void MainWindow::SetUpdateCount(int count) {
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
        // Queued, so the window is asked for only after this call has returned to the event loop.
        QMetaObject::invokeMethod(this, &MainWindow::showRequested, Qt::QueuedConnection);
        timerAutoUpdateHint_->start();
    }
}

void MainWindow::TimerAutoUpdateHintTimer() {
    // During shutdown the tick does nothing at all.
    if (QCoreApplication::closingDown() || Runtime().terminating) return;
    // Stopped before the update window opens, so no further tick arrives if that call runs its own
    // event loop. The last line starts it again while a firmware update runs or the window is in
    // the background, giving a new try every 200 ms.
    timerAutoUpdateHint_->stop();
    if (!Runtime().firmwareUpdateRunning && InForeground()) {
        if (updateCount_ > 0 && autoUpdateHint_) {
            // Cleared first, so the hint opens the window once; a later SetUpdateCount does not
            // start the timer unless SetAutoUpdateHint turns it on again.
            autoUpdateHint_ = false;
            App().showAtFirstDetection = false;
            OpenUpdateWindow(true);
        }
        return;
    }
    timerAutoUpdateHint_->start();
}

void MainWindow::OpenUpdateWindow(bool hint) {
    // Calling an empty std::function would throw, so without a handler the request is dropped.
    if (openUpdateWindow) openUpdateWindow(hint);
}

}  // namespace vt
