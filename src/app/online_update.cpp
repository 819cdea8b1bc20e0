#include "app/online_update.h"

#include <QDir>
#include <QFileDialog>

#include "app/main_window.h"
#include "app/program_folders.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "ui/lang/lang_text.h"
#include "ui/update/progress_run_view.h"
#include "ui/update/update_list_page.h"
#include "update/installer.h"
#include "update/update_check.h"
#include "update/update_run.h"

namespace vt {

namespace {

constexpr int kRowInstallerWarning = 312;
constexpr int kRowOnlineUpdate = 305;
constexpr int kRowDataDownload = 308;
constexpr skin::Colour kMaskKey = 0xFFFFFF;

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
    : window_(window),
      skinsFolder_(folders.skins),
      downloadFolder_(folders.download),
      settings_(settings) {}

OnlineUpdate::~OnlineUpdate() = default;

void OnlineUpdate::SetDevices(DeviceRegistry* registry, FirmwareUpdateDriver* driver) {
    registry_ = registry;
    driver_ = driver;
    check_ = std::make_unique<UpdateCheck>(settings_, registry);
    connect(check_.get(), &UpdateCheck::updateCountChanged, &window_, &MainWindow::SetUpdateCount);
}

void OnlineUpdate::RunCheck() {
    if (check_ && !terminating_) check_->CheckForUpdates();
}

void OnlineUpdate::SetTerminating() {
    terminating_ = true;
    if (check_) check_->SetTerminating();
    if (dialog_) dialog_->reject();
}

bool OnlineUpdate::OpenWindow(bool) {
    if (!check_ || dialog_ || check_->UpdateCount() == 0) return false;
    dialog_ = std::make_unique<QDialog>(&window_);
    dialog_->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog_->setModal(true);
    list_ = UpdateListPage::Create(
        QString::fromStdString(skinsFolder_), dialog_.get(),
        [this](UpdateListPage::Click click, int row) { ListClick(static_cast<int>(click), row); });
    if (list_) {
        const QRect over = window_.frameGeometry();
        dialog_->resize(list_->Page().PageBitmap().size());
        list_->Page().PlaceWindow(over.left(), over.top(), over.right() + 1, over.bottom() + 1,
                                  true, kMaskKey);
        list_->SetRows(UpdateListPage::RowsOf(*check_));
        list_->Page().Present(true);
        dialog_->exec();
    }
    list_.reset();
    dialog_.reset();
    return true;
}

void OnlineUpdate::ListClick(int click, int row) {
    switch (static_cast<UpdateListPage::Click>(click)) {
        case UpdateListPage::Click::kRow: {
            const auto& r = list_->Rows()[static_cast<std::size_t>(row)];
            if (r.device == nullptr)
                check_->SetSoftwareExcluded(!r.ticked);
            else
                r.device->SetUpdateExcluded(!r.ticked);
            break;
        }
        case UpdateListPage::Click::kUpdate: {
            const auto& rows = list_->Rows();
            const bool installer =
                !rows.empty() && rows.front().device == nullptr && rows.front().ticked;
            if (installer &&
                window_.MessageBox(QStringLiteral("skin_message.ini"),
                                   LangText(kRowInstallerWarning), QString(), QString()) != 1)
                return;
            StartRun(false, QString());
            break;
        }
        case UpdateListPage::Click::kDownload: {
            const QString folder = QFileDialog::getExistingDirectory(
                dialog_.get(), LangText(kRowDataDownload), QDir::homePath());
            if (!folder.isEmpty()) StartRun(true, folder);
            break;
        }
        case UpdateListPage::Click::kCancel:
            dialog_->reject();
            break;
    }
}

void OnlineUpdate::StartRun(bool downloadOnly, const QString& folder) {
    UpdateListPage* list = list_.get();
    list->BeginRun(downloadOnly ? kRowDataDownload : kRowOnlineUpdate);
    ProgressRunView view(
        *list, [this](const Device* device) { return UpdateListPage::ItemLabel(*check_, device); });
    UpdateRunParts parts{*check_,
                         registry_,
                         driver_,
                         view,
                         downloadFolder_,
                         QDir::tempPath().toStdString(),
                         [this](const QString& path) {
                             return update::StartInstaller(path, update::DefaultElevator(),
                                                           [this] { return terminating_; });
                         },
                         [this] { return terminating_ || Runtime().terminating; }};
    RunDownloads(parts, folder.toStdString(), downloadOnly);
    list->FinishRun();
    list->SetRows(UpdateListPage::RowsOf(*check_));
}

}  // namespace vt
