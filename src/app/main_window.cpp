#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QThread>

#include "app/app_state.h"
#include "app/main_settings.h"
#include "app/plain_message.h"
#include "platform/system/process.h"

namespace vt {

namespace {

constexpr int kDestroyWaitMs = 5000;
constexpr int kShowRequestPauseMs = 200;

bool IsRequest(const InstanceMessage& msg) {
    return msg.longParam == kRequestGuard && msg.shortParam == kRequestCode;
}

}  // namespace

TForm1::TForm1(const CommandLine& commandLine, const ProgramFolders& folders)
    : commandLine_(commandLine), folders_(folders), guard_(kSemaphoreName) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    connect(&guard_, &InstanceGuard::MessageReceived, this, &TForm1::WindowProc);

    const QString iconPath = QString::fromStdString(folders_.program) + "Icon.ico";
    if (QFileInfo(iconPath).size() > 0) {
        icon_ = QIcon(iconPath);
        QApplication::setWindowIcon(icon_);
    }
    const QString unplugPath = QString::fromStdString(folders_.program) + "IconUnplug.ico";
    if (QFileInfo::exists(unplugPath)) iconUnplug_ = QIcon(unplugPath);

    if (!InitInstance() || terminating_) return;
    App().constructed = true;
}

TForm1::~TForm1() { FormDestroy(); }

bool TForm1::InitInstance() {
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
            // Without a private runtime folder there is no guard; the program still works.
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
    if (!BuildMainSkin()) {
        ShowPlainMessage("Application Init Fail!!");
        End();
        return false;
    }
    // From now on a second instance reaches this one.
    guard_.Listen();
    return true;
}

void TForm1::NotifyRunningInstance(InstanceGuard& guard) {
    if (commandLine_.destroy) {
        // Held before the request, so the wait can never be for a process that reused the id.
        const ProcessHandle running(guard.OwnerPid());
        InstanceMessage msg{WM_APP_CLOSE_REQUEST,
                            commandLine_.destroyDelete ? kDeleteRequestCode : kRequestCode,
                            kRequestGuard};
        if (!guard.Send(msg)) return;
        if (WaitForProcess(running, kDestroyWaitMs)) TerminateProcess(running);
        return;
    }
    if (guard.Send({WM_APP_SHOW_REQUEST, kRequestCode, kRequestGuard}))
        QThread::msleep(kShowRequestPauseMs);
}

bool TForm1::LoadMainSettings() {
    const MainSettings settings = ReadMainSettings(folders_.config);
    App().supportAddress = settings.www;
    App().language = settings.language;
    return true;
}

bool TForm1::BuildMainSkin() { return true; }

void TForm1::End() {
    terminating_ = true;
    QCoreApplication::exit(0);
}

void TForm1::FinishStartup() {
    if (terminating_ || !App().constructed) return;
    App().started = true;
}

void TForm1::WindowProc(const InstanceMessage& msg) {
    switch (msg.message) {
        case WM_APP_CLOSE_REQUEST:
            if (msg.longParam != kRequestGuard ||
                (msg.shortParam != kRequestCode && msg.shortParam != kDeleteRequestCode))
                return;
            App().deleteDataOnExit = msg.shortParam == kDeleteRequestCode;
            ExitClick();
            return;
        case WM_APP_SHOW_REQUEST:
            if (IsRequest(msg) && App().started && App().constructed) ConfigClick();
            return;
        default:
            // Profile switches and window moves come only from inside the program.
            return;
    }
}

void TForm1::ExitClick() {
    exiting_ = true;
    close();
    QCoreApplication::quit();
}

void TForm1::ConfigClick() {
    show();
    raise();
    activateWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!exiting_) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (App().deleteDataOnExit) DeleteUserData(folders_.config, [] {});
    guard_.Release();
}

}  // namespace vt
