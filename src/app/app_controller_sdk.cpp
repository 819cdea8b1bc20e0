// The lighting-control server's place in the program: started with it when the settings or the
// command line ask, switched by the tray menu and `vtctl sdk-server on|off` (both remembered in
// the settings), and the clients that set the lights named in the tray's tip and the window's
// title. A window's edit session keeps its device: the clients' writes wait for it to end.

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_settings.h"
#include "app/main_window.h"
#include "app/plain_message.h"
#include "app/profile_switcher.h"
#include "app/sdk_server.h"
#include "app/tray_controller.h"
#include "control/control_commands.h"
#include "ui/lang/lang_text.h"

namespace vt {

void AppController::StartSdkServer() {
    const MainSettings settings = ReadMainSettings(folders_.config);
    sdkServerPort_ =
        commandLine_.sdkServerPort > 0 ? commandLine_.sdkServerPort : settings.sdkServerPort;
    tray_->SetSdkServerOn(false);
    if (!settings.sdkServer && !commandLine_.sdkServer) return;
    if (const QString why = SwitchSdkServer(true, false); !why.isEmpty()) ShowPlainNotice(why);
}

QString AppController::SwitchSdkServer(bool on, bool keep) {
    QString why;
    if (on && !sdkServer_) {
        sdkServer_ = std::make_unique<SdkServer>(*registry_, [this] {
            profiles_->RefreshProfileSelector();
            window_->UpdateDeviceCaption();
        });
        connect(sdkServer_.get(), &SdkServer::clientsChanged, this,
                &AppController::ShowLightingClients);
    }
    if (on && !sdkServer_->Listening())
        sdkServer_->Start(static_cast<quint16>(sdkServerPort_), why);
    else if (!on && sdkServer_)
        sdkServer_->Stop();
    if (keep && why.isEmpty() && !WriteSdkServerSetting(folders_.config, on))
        why = QStringLiteral(
                  "the lighting-control server is %1 for this run only: %2 could not "
                  "be written")
                  .arg(on ? QStringLiteral("on") : QStringLiteral("off"),
                       QString::fromStdString(folders_.config + kMainSettingsFile));
    tray_->SetSdkServerOn(sdkServer_ && sdkServer_->Listening());
    ShowLightingClients();
    return why;
}

control::Reply AppController::SdkServerRequest(const std::vector<std::string>& words) {
    if (words.size() > 2 || (words.size() == 2 && words[1] != "on" && words[1] != "off"))
        return Usage("usage: sdk-server [on|off]");
    if (words.size() == 2)
        if (const QString why = SwitchSdkServer(words[1] == "on", true); !why.isEmpty())
            return Failure(why.toStdString());
    control::Reply reply;
    reply.out = sdkServer_ && sdkServer_->Listening()
                    ? "sdk-server on 127.0.0.1:" + std::to_string(sdkServer_->Port()) + "\n"
                    : std::string("sdk-server off\n");
    return reply;
}

void AppController::ShowLightingClients() {
    const QStringList names = sdkServer_ ? sdkServer_->DrivingClients() : QStringList();
    const QString note = names.isEmpty() ? QString() : LangText(345) + u' ' + names.join(", ");
    tray_->SetLightingNote(note);
    const QString title = QString::fromUtf8(kApplicationTitle);
    window_->setWindowTitle(note.isEmpty() ? title : title + QStringLiteral(" - ") + note);
}

}  // namespace vt
