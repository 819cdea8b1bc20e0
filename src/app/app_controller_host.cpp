// The registry's requests, passed on by AppController to the part that answers each.

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/light_sync_page.h"
#include "app/main_window.h"
#include "app/online_update.h"
#include "app/plain_message.h"
#include "app/profile_switcher.h"
#include "app/tray_controller.h"
#include "ui/lang/lang_text.h"

namespace vt {

bool AppController::IsStarted() {
    return App().started;
}

bool AppController::ShowAtFirstDetection() {
    return App().showAtFirstDetection;
}

void AppController::ClearShowAtFirstDetection() {
    // The flag starts as true in AppState, so ShowAtFirstDetection answers yes until it is
    // cleared, here or elsewhere.
    App().showAtFirstDetection = false;
}

void AppController::SetTrayIconVisible(bool visible) {
    tray_->SetDevicesPresent(visible);
}

void AppController::RefreshDeviceCaption() {
    window_->UpdateDeviceCaption();
}

void AppController::ShowMainWindow(bool show, bool force) {
    window_->ShowMainWindow(show, force);
}

void AppController::CloseMainWindow() {
    window_->close();
}

void AppController::RebuildProfileButtons() {
    window_->UpdatePageButtons();
}

void AppController::RefreshProfileSelector() {
    profiles_->RefreshProfileSelector();
}

// The index is not used: whichever page the registry asks for, the window is given -1.
void AppController::ShowDevicePage(int) {
    window_->ShowPage(-1);
}

bool AppController::MainWindowInForeground() {
    return window_->InForeground();
}

void AppController::ShowMessage(const QString& caption, const QString& text) {
    window_->MessageBox(QStringLiteral("skin_message_notice.ini"), text, caption, QString());
}

void AppController::ShowPlainMessage(const QString& text) {
    // The qualifier is needed: inside the class the plain name finds this member first, which
    // would then call itself without end.
    vt::ShowPlainMessage(text);
}

QString AppController::LangText(int row) {
    // Qualified for the same reason as in ShowPlainMessage: without vt:: this would recurse.
    return vt::LangText(row);
}

void AppController::SetShellHookActive(bool active) {
    profiles_->SetShellHookActive(active, true);
}

void AppController::RunUpdateCheck() {
    // Without an online update part the request is dropped.
    if (onlineUpdate_) onlineUpdate_->RunCheck();
}

void AppController::RefreshLightSyncIcons() {
    // Tested because a request may find no window; there are then no icons to refresh and nothing
    // is kept for later.
    if (window_) window_->LightSync().DevicesChanged();
}

}  // namespace vt
