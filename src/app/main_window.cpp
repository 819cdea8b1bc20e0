#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include "app/app_state.h"
#include "app/main_device_host.h"
#include "app/main_page_services.h"
#include "app/main_settings.h"
#include "app/plain_message.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"
#include "platform/atomic_file.h"
#include "platform/foreground/foreground_watcher.h"
#include "platform/system/process.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/message_box/balloon_hint.h"
#include "ui/message_box/message_box_window.h"
#include "ui/pages/view/device_views.h"

namespace vt {

namespace {

constexpr int kDestroyWaitMs = 5000;
constexpr int kShowRequestPauseMs = 200;

MainWindow* instance = nullptr;

bool IsRequest(const InstanceMessage& msg) {
    return msg.longParam == kRequestGuard && msg.shortParam == kRequestCode;
}

}  // namespace

MainWindow* MainWindow::Instance() {
    return instance;
}

MainWindow::MainWindow(const CommandLine& commandLine, const ProgramFolders& folders)
    : commandLine_(commandLine), folders_(folders), guard_(kInstanceGuardName) {
    instance = this;
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    connect(&guard_, &InstanceGuard::MessageReceived, this, &MainWindow::HandleInstanceMessage);

    const QString iconPath = QString::fromStdString(folders_.program) + "Icon.ico";
    if (QFileInfo(iconPath).size() > 0) {
        icon_ = QIcon(iconPath);
        QApplication::setWindowIcon(icon_);
    }
    const QString unplugPath = QString::fromStdString(folders_.program) + "IconUnplug.ico";
    if (QFileInfo::exists(unplugPath)) iconUnplug_ = QIcon(unplugPath);

    localisation_ = std::make_unique<Localisation>(
        LocalisationSetup{{}, std::filesystem::path(folders_.font), {}});
    connect(localisation_.get(), &Localisation::textsChanged, this, &MainWindow::ApplyTexts);
    connect(localisation_.get(), &Localisation::fontChanged, this,
            [this](const QString& face, FontCharset charset) {
                ApplyFont(face, static_cast<int>(charset));
            });
    connect(localisation_.get(), &Localisation::languageChanged, this, [this] { ShowPage(-1); });
    CreateTray();
    formHint_ = std::make_unique<MessageBoxWindow>();
    balloon_ = std::make_unique<BalloonHint>();
    skin::SetSkinBalloon(balloon_.get());
    watcher_ = std::make_unique<ForegroundWatcher>();
    connect(watcher_.get(), &ForegroundWatcher::WindowCreated, this,
            [this](const QString& path) { ShellWindowEvent(path, true); });
    connect(watcher_.get(), &ForegroundWatcher::WindowDestroyed, this,
            [this](const QString& path) { ShellWindowEvent(path, false); });

    deviceHost_ = std::make_unique<MainDeviceHost>(*this);
    pageServices_ = std::make_unique<MainPageServices>(*this);
    InstallDeviceViews();

    if (!InitInstance() || terminating_) return;
    App().constructed = true;
}

MainWindow::~MainWindow() {
    FormDestroy();
    if (instance == this) instance = nullptr;
}

bool MainWindow::InitInstance() {
    // No taskbar entry and no caption while the check runs.
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(QString());

    App().showAtFirstDetection = !commandLine_.hide;
    App().demo = commandLine_.demo;
    App().beta = commandLine_.beta;

    switch (guard_.Acquire()) {
        case InstanceGuard::State::OtherRunning:
            NotifyRunningInstance(guard_);
            End();
            return false;
        case InstanceGuard::State::Failed:
            // Without a private folder there is no guard; the program still works, but a
            // Destroy cannot reach a running instance and must not claim it stopped one.
            if (commandLine_.destroy) {
                vt::ShowPlainMessage(
                    "No private folder for the instance guard: cannot stop a "
                    "running instance.");
                App().exitCode = 1;
                End();
                return false;
            }
            break;
        case InstanceGuard::State::Owner:
            break;
    }
    if (commandLine_.destroy) {
        End();
        return false;
    }
    QApplication::setApplicationDisplayName(kApplicationTitle);
    setWindowTitle(kApplicationTitle);

    if (!LoadMainSettings()) return false;
    UpdateTrayIcon(0);
    if (!BuildMainSkin()) {
        vt::ShowPlainMessage("Application Init Fail!!");
        End();
        return false;
    }
    // From now on a second instance reaches this one.
    guard_.Listen();
    return true;
}

void MainWindow::NotifyRunningInstance(InstanceGuard& guard) {
    if (commandLine_.destroy) {
        // Held before the request, so the wait can never be for a process that reused the id.
        const ProcessHandle running(guard.OwnerPid());
        InstanceMessage msg{kCloseRequest,
                            commandLine_.destroyDelete ? kDeleteRequestCode : kRequestCode,
                            kRequestGuard};
        if (!guard.Send(msg)) return;
        if (WaitForProcess(running, kDestroyWaitMs)) TerminateProcess(running);
        return;
    }
    if (guard.Send({kShowRequest, kRequestCode, kRequestGuard}))
        QThread::msleep(kShowRequestPauseMs);
}

bool MainWindow::LoadMainSettings() {
    // Nothing of ours writes there yet, and the guard keeps other instances out.
    RemoveLeftoverTemporaries(folders_.config);
    const MainSettings settings = ReadMainSettings(folders_.config);
    App().supportAddress = settings.www;
    App().language = settings.language;
    localisation_->ChooseLanguageTables(settings.language);
    Runtime().configFolder = folders_.config;

    HidOptions options;
    options.demo = commandLine_.demo;
    options.simulateKeyboard = commandLine_.simulateKeyboard;
    options.simulateMousePad = commandLine_.simulateMousePad;
    options.simulateState = commandLine_.simulateState;
    options.traceFile = commandLine_.traceHid;
    hid_ = std::make_unique<HidSetup>(options);
    registry_ = std::make_unique<DeviceRegistry>(*this, hid_->Controller());
    if (!registry_->CreateDevices(commandLine_.demo)) {
        vt::ShowPlainMessage("CreateClassDevice...Fail!!");
        End();
        return false;
    }
    return true;
}

void MainWindow::End() {
    terminating_ = true;
    QCoreApplication::exit(0);
}

void MainWindow::FinishStartup() {
    if (terminating_ || !App().constructed) return;
    localisation_->ApplyLanguageTexts();
    localisation_->ChooseFont();
    App().started = true;
    registry_->HidCtrlDeviceChange();
    if (registry_->AnyDevicePresent(false)) RunUpdateCheck();
    checkUpdateAction_->setEnabled(true);
    trayInput_ = true;
}

void MainWindow::HandleInstanceMessage(const InstanceMessage& msg) {
    switch (msg.message) {
        case kCloseRequest:
            if (msg.longParam != kRequestGuard ||
                (msg.shortParam != kRequestCode && msg.shortParam != kDeleteRequestCode))
                return;
            App().deleteDataOnExit = msg.shortParam == kDeleteRequestCode;
            ExitClick();
            return;
        case kShowRequest:
            // Opening the window pumps messages: run it after the sender's delivery has ended.
            if (IsRequest(msg) && App().started && App().constructed)
                QMetaObject::invokeMethod(this, &MainWindow::ConfigClick, Qt::QueuedConnection);
            return;
        default:
            // Profile switches and window moves come only from inside the program.
            return;
    }
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == skin::WindowMovedEvent::EventType()) {
        if (registry_)
            for (int i = 0; i < registry_->DeviceCount(); ++i)
                registry_->DeviceAt(i)->OnWindowMoved();
        return true;
    }
    return QWidget::event(event);
}

void MainWindow::ExitClick() {
    exiting_ = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (formHint_ && formHint_->isVisible()) formHint_->done(2);
    if (!exiting_) {
        SetLightSyncOpen(false);
        hide();
        event->ignore();
    } else {
        event->accept();
    }
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i)
            registry_->DeviceAt(i)->OnMainWindowClose(exiting_);
}

void MainWindow::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Runtime().terminating = true;
    if (localisation_) localisation_->RemoveAddedFont();
    if (watcher_) watcher_->SetActive(false);
    if (timerAutoUpdateHint_) timerAutoUpdateHint_->stop();
    skin::SetSkinBalloon(nullptr);
    formHint_.reset();
    mainSkin_.reset();
    lightSyncSkin_.reset();
    pageButtons_.fill(nullptr);
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i) registry_->DeviceAt(i)->DestroyPages();
    if (App().deleteDataOnExit)
        DeleteUserData(folders_.config, [this] {
            if (registry_)
                for (int i = 0; i < registry_->DeviceCount(); ++i)
                    registry_->DeviceAt(i)->DeleteDataFiles();
        });
    registry_.reset();
    hid_.reset();
    deviceHost_.reset();
    guard_.Release();
    Runtime().terminating = false;
}

// ---- RegistryHost ------------------------------------------------------------------------------

bool MainWindow::IsStarted() {
    return App().started;
}

bool MainWindow::ShowAtFirstDetection() {
    return App().showAtFirstDetection;
}

void MainWindow::ClearShowAtFirstDetection() {
    App().showAtFirstDetection = false;
}

void MainWindow::SetTrayIconVisible(bool visible) {
    UpdateTrayIcon(visible ? 1 : 0);
}

void MainWindow::RefreshDeviceCaption() {
    UpdateDeviceCaption();
}

void MainWindow::CloseMainWindow() {
    close();
}

void MainWindow::RebuildProfileButtons() {
    UpdatePageButtons();
}

void MainWindow::ShowDevicePage(int) {
    ShowPage(-1);
}

bool MainWindow::MainWindowInForeground() {
    return isVisible() && isActiveWindow();
}

void MainWindow::ShowMessage(const QString& caption, const QString& text) {
    MessageBox(QStringLiteral("skin_message.ini"), text, caption, QString());
}

void MainWindow::ShowPlainMessage(const QString& text) {
    vt::ShowPlainMessage(text);
}

QString MainWindow::LangText(int row) {
    return vt::LangText(row);
}

void MainWindow::SetShellHookActive(bool active) {
    SetShellHookActive(active, true);
}

void MainWindow::RunUpdateCheck() {
    // The online update check starts here once its window exists.
}

void MainWindow::RefreshLightSyncIcons() {
    // The light-sync page redraws its device icons here once it exists.
}

int MainWindow::MessageBox(const QString& skinFile, const QString& message, const QString& title,
                           const QString& message2) {
    if (!formHint_) return 2;
    return formHint_->MessageBox(QString::fromStdString(folders_.skins), skinFile, message, title,
                                 message2, geometry());
}

}  // namespace vt
