#include "app/app_controller.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "app/app_state.h"
#include "app/desktop_notices.h"
#include "app/firmware_update_host.h"
#include "app/key_editor_host.h"
#include "app/macro_manager_host.h"
#include "app/main_device_host.h"
#include "app/main_page_services.h"
#include "app/main_settings.h"
#include "app/main_window.h"
#include "app/online_update.h"
#include "app/plain_message.h"
#include "app/profile_switcher.h"
#include "app/sdk_server.h"
#include "app/session_keeper.h"
#include "app/tray_controller.h"
#include "control/control_commands.h"
#include "control/device_watch.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/firmware_update/firmware_update.h"
#include "device/profiles/profile_records.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"
#include "platform/atomic_file.h"
#include "platform/system/message_pump.h"
#include "platform/system/process.h"
#include "ui/lang/localisation.h"
#include "ui/pages/view/device_views.h"
#include "ui/update/update_window.h"

namespace vt {

namespace {

constexpr int kDestroyWaitMs = 5000;
constexpr int kDestroyRetryMs = 50;
constexpr int kShowRequestPauseMs = 200;
constexpr int kCloseRetryMs = 20;
// How long a tool working on the devices on its own gets to finish before the program gives up
// starting; a tool that watches hands the devices over at once.
constexpr int kDeviceWaitMs = 3 * 60 * 1000;
constexpr int kDeviceRetryMs = 50;

bool IsRequest(const InstanceMessage& msg) {
    return msg.longParam == kRequestGuard && msg.shortParam == kRequestCode;
}

TrayIcons LoadIcons(const std::string& dataFolder) {
    TrayIcons icons;
    const QString iconPath = QString::fromStdString(dataFolder) + "Icon.ico";
    if (QFileInfo(iconPath).size() > 0) icons.normal = QIcon(iconPath);
    const QString unplugPath = QString::fromStdString(dataFolder) + "IconUnplug.ico";
    if (QFileInfo::exists(unplugPath)) icons.unplugged = QIcon(unplugPath);
    return icons;
}

}  // namespace

AppController::AppController(const CommandLine& commandLine, const ProgramFolders& folders)
    : commandLine_(commandLine), folders_(folders), guard_(kInstanceGuardName) {
    connect(&guard_, &InstanceGuard::MessageReceived, this, &AppController::HandleInstanceMessage);
    CreateParts();
    if (!InitInstance() || terminating_) return;
    App().constructed = true;
}

AppController::~AppController() {
    Shutdown();
}

sim::SimSetup* AppController::Simulation() const {
    return hid_ ? hid_->Simulation() : nullptr;
}

void AppController::CreateParts() {
    const TrayIcons icons = LoadIcons(folders_.data);
    if (!icons.normal.isNull()) QApplication::setWindowIcon(icons.normal);
    localisation_ = std::make_unique<Localisation>(
        LocalisationSetup{{}, std::filesystem::path(folders_.font), {}});
    window_ = std::make_unique<MainWindow>(folders_, *localisation_);
    tray_ =
        std::make_unique<TrayController>(*window_, icons, QString::fromStdString(folders_.skins));
    profiles_ = std::make_unique<ProfileSwitcher>(*window_, folders_);

    connect(localisation_.get(), &Localisation::textsChanged, this, &AppController::ApplyTexts);
    connect(localisation_.get(), &Localisation::fontChanged, this,
            [this](const QString& face, FontCharset charset) {
                ApplyFont(face, static_cast<int>(charset));
            });
    connect(localisation_.get(), &Localisation::languageChanged, window_.get(),
            [this] { window_->ShowPage(-1); });
    connect(window_.get(), &MainWindow::showRequested, this, [this] {
        HandleInstanceMessage({kShowRequest, kRequestCode, kRequestGuard});
    });
    connect(tray_.get(), &TrayController::checkUpdateRequested, this,
            &AppController::CheckUpdateClick);
    connect(tray_.get(), &TrayController::exitRequested, this, &AppController::ExitClick);
    connect(tray_.get(), &TrayController::sdkServerToggled, this, [this](bool on) {
        if (const QString why = SwitchSdkServer(on, true); !why.isEmpty()) ShowPlainNotice(why);
    });
    // A profile chosen in the tray menu switches as a game does: once no window edits the device.
    connect(tray_.get(), &TrayController::profileChosen, this, [this](int device, int profile) {
        profiles_->ProfileSwitchMessage(static_cast<unsigned>(profile + 256 * device),
                                        profiles_->Handle());
    });
    connect(tray_.get(), &TrayController::lightsOffWhenLockedChosen, this, [this](bool on) {
        if (keeper_) keeper_->SetLightsOffWhenLocked(on);
        // Where the file cannot be written the choice holds until the program ends.
        WriteLightsOffWhenLocked(folders_.config, on);
    });
    // The session manager asks before the session ends: not while firmware is written.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) {
        if (Runtime().firmwareUpdateRunning && manager.allowsInteraction()) manager.cancel();
    });
    window_->openUpdateWindow = [this](bool hint) {
        if (firmwareUpdate_) firmwareUpdate_->OpenUpdateWindow(hint);
    };

    deviceHost_ = std::make_unique<MainDeviceHost>(*window_, *profiles_);
    pageServices_ = std::make_unique<MainPageServices>(*window_);
    macros_ = std::make_unique<MacroManagerHost>(*window_, folders_.config, folders_.skins);
    pageServices_->openMacroManager = [this] { macros_->OpenWithoutKey(); };
    profiles_->adoptImportedMacro = [this](KeyFunctionRecord* record) {
        macros_->AdoptImportedMacro(record);
    };
    InstallDeviceViews();
}

bool AppController::InitInstance() {
    // No taskbar entry and no caption while the check runs.
    QApplication::setApplicationDisplayName(QString());
    window_->setWindowTitle(QString());

    App().showAtFirstDetection = !commandLine_.hide;
    App().demo = commandLine_.demo;
    App().beta = commandLine_.beta;

    const InstanceGuard::State state = guard_.Acquire();
    switch (state) {
        case InstanceGuard::State::OtherRunning:
            if (!NotifyRunningInstance()) {
                vt::ShowPlainMessage("The running instance could not be stopped.");
                App().exitCode = 1;
            }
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
    // From now on a second instance reaches this one: a Destroy sent while start-up runs ends it
    // at the next pump, the start-up failure box included.
    TakeControlRequests();
    TellAboutTheGuard(state);
    QApplication::setApplicationDisplayName(kApplicationTitle);
    window_->setWindowTitle(kApplicationTitle);
    if (!TakeDevices()) return false;

    if (!LoadMainSettings()) return false;
    // Only the instance that owns the devices reads (and may repair) the macro store.
    keyEditor_ = std::make_unique<KeyEditorHost>(*window_, folders_, *macros_);
    tray_->SetDevicesPresent(false);
    if (!window_->BuildMainSkin()) {
        FailStartup("Application Init Fail!!");
        return false;
    }
    // From now on the command-line tool's requests are carried out.
    ServeControlRequests();
    return true;
}

void AppController::FailStartup(const QString& text) {
    // Nobody is left to read the box when a close request came first.
    if (!terminating_ && !closing_) vt::ShowPlainMessage(text);
    End();
}

void AppController::TellAboutTheGuard(InstanceGuard::State state) {
    if (state != InstanceGuard::State::Owner) {
        ShowPlainNotice(
            "No private folder for the instance guard: vtctl, Destroy and a second start cannot "
            "reach this instance, and another instance may start beside it.");
        return;
    }
    if (guard_.Listen()) return;
    ShowPlainNotice(QStringLiteral("Cannot listen on %1 (%2): vtctl, Destroy and a second start "
                                   "cannot reach this instance. Remove what is in the socket's "
                                   "place and start the program again.")
                        .arg(guard_.SocketPath(), guard_.ListenError()));
}

bool AppController::TakeDevices() {
    QDeadlineTimer deadline(kDeviceWaitMs);
    bool told = false;
    while (guard_.AcquireDevices() == InstanceGuard::State::OtherRunning) {
        const QString holder = QStringLiteral("vtctl (process %1)").arg(guard_.DeviceHolderPid());
        if (deadline.hasExpired()) {
            FailStartup(holder +
                        " still has the devices open: the program cannot start beside "
                        "it. Start the program again when it has finished.");
            return false;
        }
        if (!told)
            std::fprintf(stderr, "%s: %s has the devices open; starting when it has finished.\n",
                         kApplicationTitle, holder.toLocal8Bit().constData());
        told = true;
        // A Destroy meanwhile ends the wait.
        PumpMessages(kDeviceRetryMs);
        if (terminating_ || closing_) return false;
    }
    return true;
}

bool AppController::NotifyRunningInstance() {
    if (!commandLine_.destroy) {
        if (guard_.Send({kShowRequest, kRequestCode, kRequestGuard}))
            QThread::msleep(kShowRequestPauseMs);
        return true;
    }
    const InstanceMessage msg{kCloseRequest,
                              commandLine_.destroyDelete ? kDeleteRequestCode : kRequestCode,
                              kRequestGuard};
    // Held before the request, so the wait can never be for a process that reused the id.
    ProcessHandle running(guard_.OwnerPid());
    // An instance that is starting may not listen yet: ask again until it does, for as long as
    // a running one gets to end.
    QDeadlineTimer deadline(kDestroyWaitMs);
    bool sent = guard_.Send(msg);
    while (!sent && !deadline.hasExpired()) {
        if (!running.IsValid()) running = ProcessHandle(guard_.OwnerPid());
        if (running.IsValid() && !WaitForProcess(running, kDestroyRetryMs)) return true;
        if (!running.IsValid()) QThread::msleep(kDestroyRetryMs);
        sent = guard_.Send(msg);
    }
    if (!running.IsValid()) return sent;
    // One that never listened is stuck in its start-up: it ends as one that does not answer.
    if (!WaitForProcess(running, sent ? kDestroyWaitMs : 0)) return true;
    return TerminateProcess(running) && !WaitForProcess(running, kDestroyWaitMs);
}

bool AppController::LoadMainSettings() {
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
    options.simulateFaults = commandLine_.simulateFaults;
    options.traceFile = commandLine_.traceHid;
    hid_ = std::make_unique<HidSetup>(options);
    registry_ = std::make_unique<DeviceRegistry>(*this, hid_->Controller());
    SetRegistry(registry_.get());
    if (!registry_->CreateDevices(commandLine_.demo)) {
        FailStartup("CreateClassDevice...Fail!!");
        return false;
    }
    if (hid_->Controller() != nullptr)
        firmwareUpdate_ = std::make_unique<FirmwareUpdateHost>(
            *registry_, *hid_->Controller(), QString::fromStdString(folders_.skins), window_.get());
    if (firmwareUpdate_)
        firmwareUpdate_->Window().pauseForegroundWatcher = [this](bool pause) {
            profiles_->SetShellHookActive(!pause, false);
        };
    onlineUpdate_ = std::make_unique<OnlineUpdate>(
        *window_, folders_,
        OnlineUpdateSettings(settings.updateServer, settings.updatePublicKey, commandLine_.beta,
                             commandLine_.demo));
    onlineUpdate_->SetDevices(registry_.get(), firmwareUpdate_.get());
    keeper_ = std::make_unique<SessionKeeper>(*registry_, *window_, Simulation());
    keeper_->SetLightsOffWhenLocked(settings.lightsOffWhenLocked);
    tray_->SetLightsOffWhenLocked(settings.lightsOffWhenLocked);
    connect(keeper_.get(), &SessionKeeper::resumed, this, [this] {
        if (watch_) watch_->Resumed();
    });
    ConnectNotices();
    return true;
}

UpdateCheck* AppController::OnlineCheck() const {
    return onlineUpdate_ ? onlineUpdate_->Check() : nullptr;
}

void AppController::SetRegistry(DeviceRegistry* registry) {
    window_->SetRegistry(registry);
    profiles_->SetRegistry(registry);
    tray_->SetRegistry(registry);
}

void AppController::End() {
    terminating_ = true;
    QCoreApplication::exit(0);
}

void AppController::FinishStartup() {
    if (terminating_ || !App().constructed) return;
    localisation_->ApplyLanguageTexts();
    localisation_->ChooseFont();
    App().started = true;
    registry_->HidCtrlDeviceChange();
    if (registry_->AnyDevicePresent(false)) RunUpdateCheck();
    tray_->EnableInput();
    StartSdkServer();
    if (showWhenStarted_) HandleInstanceMessage({kShowRequest, kRequestCode, kRequestGuard});
}

void AppController::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Runtime().terminating = true;
    if (onlineUpdate_) onlineUpdate_->SetTerminating();
    localisation_->RemoveAddedFont();
    profiles_->StopWatching();
    window_->ReleaseSkins();
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i) registry_->DeviceAt(i)->DestroyPages();
    if (App().deleteDataOnExit)
        DeleteUserData(folders_.config, [this] {
            if (registry_)
                for (int i = 0; i < registry_->DeviceCount(); ++i)
                    registry_->DeviceAt(i)->DeleteDataFiles();
        });
    SetRegistry(nullptr);
    sdkServer_.reset();
    EndWatchers();
    guard_.EndRequests(Failure("the program is ending"));
    control_.reset();
    keeper_.reset();
    onlineUpdate_.reset();
    firmwareUpdate_.reset();
    registry_.reset();
    hid_.reset();
    deviceHost_.reset();
    guard_.Release();
    Runtime().terminating = false;
}

void AppController::HandleInstanceMessage(const InstanceMessage& msg) {
    switch (msg.message) {
        case kCloseRequest:
            if (msg.longParam != kRequestGuard ||
                (msg.shortParam != kRequestCode && msg.shortParam != kDeleteRequestCode))
                return;
            App().deleteDataOnExit = msg.shortParam == kDeleteRequestCode;
            ExitClick();
            return;
        case kShowRequest:
            if (!IsRequest(msg)) return;
            if (!App().started || !App().constructed) {
                showWhenStarted_ = true;
                return;
            }
            // Opening the window pumps messages: run it after the sender's delivery has ended.
            QMetaObject::invokeMethod(tray_.get(), &TrayController::ConfigClick,
                                      Qt::QueuedConnection);
            return;
        default:
            // Profile switches and window moves come only from inside the program.
            return;
    }
}

void AppController::ExitClick() {
    closing_ = true;
    ClosePlainMessages();
    // Leaving the window sends commands to the devices: not inside the wait of a transfer or a
    // request under way, whose answer they would take.
    if (InsideEventPump() || serving_) {
        QTimer::singleShot(kCloseRetryMs, this, [this] {
            if (!shutDown_) ExitClick();
        });
        return;
    }
    // A check, download or installer wait must not hold the program open.
    if (onlineUpdate_) onlineUpdate_->SetTerminating();
    window_->Exit();
    // A close request can arrive while start-up still pumps messages, before the event loop
    // runs and could be quit; the flag keeps the program from entering it then.
    terminating_ = true;
    QCoreApplication::quit();
}

void AppController::CheckUpdateClick() {
    if (!registry_ || !registry_->AnyDevicePresent(true)) return;
    window_->SetAutoUpdateHint(true);
    noticeCheck_ = onlineUpdate_ && onlineUpdate_->RunCheck();
}

void AppController::ApplyTexts() {
    window_->ApplyTexts();
    if (window_->MainSkin()) profiles_->RefreshProfileSelector();
    tray_->ApplyTexts();
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i) registry_->DeviceAt(i)->ApplyLanguage();
}

void AppController::ApplyFont(const QString& face, int charset) {
    window_->ApplyFont(face);
    if (registry_)
        for (int i = 0; i < registry_->DeviceCount(); ++i)
            registry_->DeviceAt(i)->SetFont(face, charset);
}

}  // namespace vt
