/*
 * Ties the update check, the update window and the runs started there together. Nothing works
 * until SetDevices has created the check; it then gives the window that check and a callback. The
 * window starts a run by calling the callback, which leads to StartRun, and the run's progress
 * goes back to the same window. Checks and runs share one terminating flag, set by SetTerminating.
 */
#include "app/online_update.h"

#include <QDir>

#include "app/firmware_update_host.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "platform/program_folders.h"
#include "ui/update/progress_run_view.h"
#include "ui/update/update_list_page.h"
#include "ui/update/update_window.h"
#include "update/installer.h"
#include "update/update_check.h"
#include "update/update_run.h"

namespace vt {

namespace {

constexpr int kRowOnlineUpdate = 305;
constexpr int kRowDataDownload = 308;

}  // namespace

UpdateSettings OnlineUpdateSettings(const QString& server, const QString& publicKey, bool beta,
                                    bool demo) {
    UpdateSettings settings;
    settings.server = server;
    settings.publicKey = publicKey;
    settings.extraCaFile = qEnvironmentVariable("VT_UPDATE_CA_FILE");
    settings.beta = beta;
    settings.demo = demo;
    return settings;
}

OnlineUpdate::OnlineUpdate(MainWindow& window, const ProgramFolders& folders,
                           const UpdateSettings& settings)
    : window_(window), downloadFolder_(folders.download), settings_(settings) {}

// The window holds a raw pointer to the check and a callback that captures this object, so both
// are taken back before the members are destroyed.
OnlineUpdate::~OnlineUpdate() {
    if (firmware_ == nullptr) return;
    firmware_->Window().SetCheck(nullptr);
    firmware_->Window().runOnline = nullptr;
}

void OnlineUpdate::SetDevices(DeviceRegistry* registry, FirmwareUpdateHost* firmware) {
    registry_ = registry;
    firmware_ = firmware;
    check_ = std::make_unique<UpdateCheck>(settings_, registry);
    connect(check_.get(), &UpdateCheck::updateCountChanged, &window_, &MainWindow::SetUpdateCount);
    if (firmware_ == nullptr) return;
    firmware_->Window().SetCheck(check_.get());
    firmware_->Window().runOnline = [this](bool downloadOnly, const QString& folder) {
        StartRun(downloadOnly, folder);
    };
}

bool OnlineUpdate::RunCheck() {
    if (!check_ || terminating_) return false;
    // Busy() is asked only when CheckForUpdates returned false, so a check already under way still
    // counts as running.
    return check_->CheckForUpdates() || check_->Busy();
}

// The flag is set before the window is rejected, so a run still going on finds it true at its next
// query.
void OnlineUpdate::SetTerminating() {
    terminating_ = true;
    if (check_) check_->SetTerminating();
    if (firmware_ != nullptr && firmware_->Window().IsOpen()) firmware_->Window().reject();
}

// Reached only through runOnline, which SetDevices sets once check_ exists and firmware_ is not
// null; neither is tested here.
void OnlineUpdate::StartRun(bool downloadOnly, const QString& folder) {
    UpdateWindow& window = firmware_->Window();
    window.BeginRun(downloadOnly ? kRowDataDownload : kRowOnlineUpdate);
    ProgressRunView view(window, [this](const Device* device) {
        return UpdateListPage::ItemLabel(*check_, device);
    });
    // The parts refer to locals such as view, so RunDownloads has to be done with them when it
    // returns.
    UpdateRunParts parts{*check_,
                         registry_,
                         &firmware_->Driver(),
                         view,
                         downloadFolder_,
                         QDir::tempPath().toStdString(),
                         [this](const QString& path) {
                             return update::StartInstaller(path, update::DefaultInstallerLaunch(),
                                                           [this] { return terminating_; });
                         },
                         [this] { return terminating_ || Runtime().terminating; }};
    RunDownloads(parts, folder.toStdString(), downloadOnly);
    window.FinishRun();
}

}  // namespace vt
