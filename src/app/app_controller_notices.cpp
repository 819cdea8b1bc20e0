// Desktop notices of the running program: what happened without a window in front.

#include "app/app_controller.h"
#include "app/desktop_notices.h"
#include "app/online_update.h"
#include "app/profile_switcher.h"
#include "device/device.h"
#include "firmware/firmware_progress.h"
#include "update/update_check.h"

namespace vt {

namespace {

// Rows of the language table, turned into text by LangText; they have to stay in step with that
// table.
constexpr int kRowCheckForUpdates = 317;
constexpr int kRowConnectionFailed = 319;
constexpr int kRowProfileSwitched = 346;
constexpr int kRowNoUpdate = 347;
constexpr int kRowUpdatesAvailable = 348;

// The states an update ends in.
bool FinalState(int row) {
    using namespace firmware;
    // A row not listed here counts as progress and raises no notice, so a new end state has to be
    // added or its end goes unannounced.
    return row == kRowUpdateSucceeded || row == kRowInitialFailed || row == kRowWriteFailed ||
           row == kRowVerifyFailed || row == kRowRestartFailed;
}

}  // namespace

// Needs profiles_ to exist. The online check is connected only if it is there at this moment; one
// made later would end without a notice.
void AppController::ConnectNotices() {
    notices_ = std::make_unique<DesktopNotices>();
    connect(profiles_.get(), &ProfileSwitcher::switchedByGame, this,
            [this](const QString& device, const QString& profile) {
                notices_->Show(DesktopNotices::Kind::kProfile, LangText(kRowProfileSwitched),
                               device + QStringLiteral(": ") + profile);
            });
    if (UpdateCheck* check = OnlineCheck())
        connect(check, &UpdateCheck::checkEnded, this, &AppController::NoticeCheckResult);
}

// Called by the listener that ServeControlRequests sets, which does not depend on ConnectNotices;
// hence the test of notices_.
void AppController::NoticeFirmwareState(const Device& device, int row) {
    if (notices_ && FinalState(row))
        notices_->Show(DesktopNotices::Kind::kFirmware,
                       LangText(device.Descriptor().displayNameRow), LangText(row));
}

void AppController::NoticeCheckResult() {
    const UpdateCheck* check = OnlineCheck();
    // checkEnded is not limited to checks asked for from the tray, so the flag picks those out;
    // clearing it below keeps the next check silent unless it is set again.
    if (!noticeCheck_ || !notices_ || check == nullptr) return;
    noticeCheck_ = false;
    QString body;
    if (check->Failed())
        body = LangText(kRowConnectionFailed);
    else if (check->UpdateCount() > 0)
        body = LangText(kRowUpdatesAvailable) + QString::number(check->UpdateCount());
    else
        body = LangText(kRowNoUpdate);
    notices_->Show(DesktopNotices::Kind::kUpdateCheck, LangText(kRowCheckForUpdates), body);
}

}  // namespace vt
