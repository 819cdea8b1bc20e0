/*
 * Runs the modal update window with its two skin pages, the list of newer items and the progress
 * page. Show and ShowLocal build both pages, pick one and block in RunModal, which frees them
 * afterwards. From there a click starts an online run through the runOnline hook or a local
 * firmware write through driver_, which gets this window as its user interface and calls back for
 * the file, the questions and the progress. While Busy() holds the window refuses to close, though
 * "Close" can still cancel a write the driver reports as cancellable.
 */
#include "ui/update/update_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <array>
#include <string_view>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"
#include "ui/message_box/message_box_window.h"
#include "ui/update/firmware_file_problem.h"
#include "ui/update/update_list_page.h"
#include "ui/update/update_rows.h"
#include "update/update_check.h"

namespace vt {

namespace {

// The hint changes colour at each timeout, so a full turn from red to white and back takes one
// second.
constexpr int kHighLightMsgMs = 500;
constexpr int kRowCancel = 82;
constexpr int kRowUpdate = 90;
constexpr int kRowBrowse = 130;
constexpr int kRowPath = 131;
constexpr int kRowFileRequest = 284;
constexpr int kRowClose = 304;
constexpr int kRowHint = 311;
constexpr int kRowDataDownload = 308;
constexpr int kRowInstallerWarning = 312;

constexpr skin::Colour kWhite = 0xFFFFFF;
// Blue is in the high byte and red in the low one, so 0x0000FF is red.
constexpr skin::Colour kRed = 0x0000FF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr skin::Colour kMaskKey = 0xFFFFFF;

// Disabled and enabled together around a run; SetCancellable switches "Close" alone.
constexpr std::array<std::string_view, 2> kRunButtons = {"Borwse", "Close"};

}  // namespace

UpdateWindow::UpdateWindow(const QString& skinsFolder, DeviceRegistry& registry,
                           FirmwareUpdateDriver& driver, QWidget* parent)
    : QDialog(parent), skinsFolder_(skinsFolder), registry_(registry), driver_(driver) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    timerHighLightMsg_ = new QTimer(this);
    timerHighLightMsg_->setInterval(kHighLightMsgMs);
    connect(timerHighLightMsg_, &QTimer::timeout, this, &UpdateWindow::TimerHighLightMsgTimer);
    // The three hooks set here are called without a test, so a replacement must not be empty.
    // pauseForegroundWatcher and runOnline get no default here and are tested before use.
    chooseFile = [this](const QString& title, const QString& filter) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(this, title, QString(), filter);
        // Qt returns an empty name when the dialog is cancelled.
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    messageBox = [this](const QString& skinFile, const QString& caption, const QString& text,
                        const QString& text2) {
        return DefaultMessageBox(skinFile, caption, text, text2);
    };
    chooseFolder = [this](const QString& title) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(this, title, QDir::homePath());
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
}

UpdateWindow::~UpdateWindow() {
    FreePages();
}

// A device named by ShowLocal or Offer goes before the current one. It is looked up at each call,
// so without a named device the target follows the registry.
Device* UpdateWindow::TargetDevice() const {
    return device_ != nullptr ? device_ : registry_.CurrentDevice();
}

// Blocks until the window closes. If a skin cannot be built, it returns Rejected without opening.
// hintMode matters later, when "Cancel" on the list decides between closing and the local update
// page.
int UpdateWindow::Show(bool hintMode) {
    device_ = nullptr;
    hintMode_ = hintMode;
    if (!BuildPages()) return QDialog::Rejected;
    if (check_ != nullptr && check_->UpdateCount() > 0)
        ShowListPage();
    else
        ShowProgressPage(true, kRowUpdate);
    return RunModal();
}

int UpdateWindow::ShowLocal(Device* device, int noticeRow) {
    device_ = device;
    hintMode_ = false;
    if (!BuildPages()) return QDialog::Rejected;
    ShowProgressPage(true, kRowUpdate);
    // Set after ShowProgressPage, which empties the state line.
    if (noticeRow > 0) SetStateRow(noticeRow);
    return RunModal();
}

int UpdateWindow::RunModal() {
    // The watcher stays paused for the whole modal loop and is resumed last, once the pages are
    // gone and device_ is cleared.
    if (pauseForegroundWatcher) pauseForegroundWatcher(true);
    const int result = exec();
    timerHighLightMsg_->stop();
    FreePages();
    device_ = nullptr;
    if (pauseForegroundWatcher) pauseForegroundWatcher(false);
    return result;
}

// Ignored while a run or a write is going on, so the target cannot change under it. With the
// window closed this opens it and returns only when it closes; with the window open it changes the
// target and the notice but not the page.
void UpdateWindow::Offer(Device* device, int noticeRow) {
    if (Busy()) return;
    if (!IsOpen()) {
        ShowLocal(device, noticeRow);
        return;
    }
    device_ = device;
    SetStateRow(noticeRow);
}

// Starts from a clean state and ends with both pages or with neither, so the code after a
// successful call can use them without a test.
bool UpdateWindow::BuildPages() {
    FreePages();
    const auto handler = [this](skin::SkinPage* page, skin::SkinButton* element) {
        PageClick(page, element);
    };
    // The click travels as an int, which ListClick casts back.
    listPage_ = UpdateListPage::Create(
        skinsFolder_, this,
        [this](UpdateListPage::Click click, int row) { ListClick(static_cast<int>(click), row); });
    progressPage_ = skin::CreateSkinPage(skinsFolder_, QStringLiteral("skin_update_exe.ini"), this,
                                         handler, 0, 0);
    if (!listPage_ || !progressPage_) {
        FreePages();
        return false;
    }
    progressPage_->MakeLevelBar("ProgressBar", 0, 100, 0, -1, true, false);
    const std::string_view close[] = {"Close"};
    progressPage_->SetDialogKeys({}, close);
    localFileName_ = new QLineEdit(this);
    localFileName_->setReadOnly(true);
    localFileName_->setContextMenuPolicy(Qt::NoContextMenu);
    localFileName_->setFrame(false);
    // Shown with the progress page, which places it.
    localFileName_->hide();
    return true;
}

// Can be called at any time and repeatedly: everything it frees is left null, and the methods a
// run may call late test for that. shownPage_ owns nothing and is cleared before the page it
// points to goes.
void UpdateWindow::FreePages() {
    delete localFileName_;
    localFileName_ = nullptr;
    shownPage_ = nullptr;
    listPage_.reset();
    progressPage_.reset();
    messageBox_.reset();
}

void UpdateWindow::ShowListPage() {
    skin::SkinPage& page = listPage_->Page();
    // Needs check_ to be set; Show tests it before coming here.
    listPage_->SetRows(UpdateListPage::RowsOf(*check_));
    resize(page.PageSize());
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area = over != nullptr && over->isVisible() ? over->geometry() : QRect();
    // QRect::right() is the last column inside, so 1 is added to get the edge: a left of 100 and a
    // width of 800 give 899, passed as 900. Without a visible parent the empty QRect gives 0 for
    // all four values.
    page.PlaceWindow(area.left(), area.top(), area.right() + 1, area.bottom() + 1, true, kMaskKey);
    ShowPage(&page);
}

void UpdateWindow::ListClick(int click, int row) {
    switch (static_cast<UpdateListPage::Click>(click)) {
        case UpdateListPage::Click::kRow: {
            // The list page has already stored the new tick, so the exclusion is simply its
            // opposite. RowsOf reads it back when the list is next filled.
            const UpdateListPage::Row& item = listPage_->Rows()[static_cast<std::size_t>(row)];
            if (item.device == nullptr)
                check_->SetSoftwareExcluded(!item.ticked);
            else
                item.device->SetUpdateExcluded(!item.ticked);
            break;
        }
        case UpdateListPage::Click::kUpdate: {
            const auto& rows = listPage_->Rows();
            // RowsOf puts the installer first, so no other row needs a look.
            const bool installer =
                !rows.empty() && rows.front().device == nullptr && rows.front().ticked;
            // Any answer but 1 leaves the list open with its ticks unchanged.
            if (installer && messageBox(QStringLiteral("skin_message.ini"), QString(),
                                        LangText(kRowInstallerWarning), QString()) != 1)
                return;
            RunOnline(false, QString());
            break;
        }
        case UpdateListPage::Click::kDownload: {
            const auto folder = chooseFolder(LangText(kRowDataDownload));
            if (folder) RunOnline(true, *folder);
            break;
        }
        case UpdateListPage::Click::kCancel: {
            const Device* current = registry_.CurrentDevice();
            // Outside hint mode, and with a current device that is available, "Cancel" leads on to
            // the update from a local file; otherwise it closes the window.
            if (!hintMode_ && current != nullptr && current->IsAvailable(false))
                ShowProgressPage(true, kRowUpdate);
            else
                done(QDialog::Rejected);
            break;
        }
    }
}

void UpdateWindow::RunOnline(bool downloadOnly, const QString& folder) {
    if (!runOnline || Busy()) return;
    // The window stays open while the run waits for the server and the devices.
    running_ = true;
    runOnline(downloadOnly, folder);
    // Busy() stops counting this run here, so runOnline has to return only when the run is over.
    running_ = false;
}

// Sets the whole page up afresh, so captions, bar and path of an earlier run do not stay.
// localMode also decides what "Borwse" does: choose a firmware file, or open the folder of an
// online run.
void UpdateWindow::ShowProgressPage(bool localMode, int titleRow) {
    localMode_ = localMode;
    skin::SkinPage& page = *progressPage_;
    const auto bold = skin::kBold;
    page.SetElementCaption("Caption Title", LangText(titleRow), -1, 20, kAccent, bold, true, false,
                           false);
    page.SetElementCaption("Caption Path", LangText(kRowPath), -1, 12, kWhite, bold, true, false,
                           false);
    page.SetElementCaption("Borwse", LangText(kRowBrowse), 0, 10, kWhite, bold, false, false,
                           false);
    SetCloseText(kRowClose);
    page.SetElementCaption("Caption Download FileName", QString(), -1, 12, kWhite, 0, true, false,
                           false);
    page.SetElementCaption("Caption State", QString(), -1, 13, kWhite, bold, true, false, false);
    page.SetElementCaption("Caption Hint", LangText(kRowHint), 0, 12, kRed, bold, true, true,
                           false);
    page.SetLevelRange("ProgressBar", 0, 100, 0);
    // In local mode the user acts first, so the buttons are ready; in an online run they wait for
    // FinishRun.
    SetButtonsEnabled(localMode);

    resize(page.PageSize());
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area = over != nullptr && over->isVisible() ? over->geometry() : QRect();
    page.PlaceWindow(area.left(), area.top(), area.right() + 1, area.bottom() + 1, true, kMaskKey);
    ShowPage(&page);

    // Matches the red the caption was just given, so the first timeout turns it white.
    hintRed_ = true;
    page.SetElementVisible("Caption Hint", true);
    timerHighLightMsg_->start();
    localFileName_->clear();
    // The field's own colour inside its frame, white text.
    page.SetElementTextColour("local file name", kWhite, false);
    controls::PlaceControlOnElementSkinColour(&page, "local file name", localFileName_, 8, 16,
                                              false, page.PageFont().family());
}

void UpdateWindow::ShowPage(skin::SkinPage* page) {
    // One page at a time: every page but the one shown hides its surface.
    skin::SkinPage* list = listPage_ ? &listPage_->Page() : nullptr;
    for (skin::SkinPage* each : {list, progressPage_.get()}) {
        if (each == nullptr || each->Surface() == nullptr) continue;
        each->Surface()->setVisible(each == page);
    }
    // The path field is a child of the window and not part of the skin surface, so hiding the
    // surface does not hide it.
    if (page != progressPage_.get() && localFileName_ != nullptr) localFileName_->hide();
    // Read by the hint timer and by BeginRun to tell whether the progress page is up.
    shownPage_ = page;
    page->Present(true);
}

// Serves the progress page only; the list page reports through ListClick.
void UpdateWindow::PageClick(skin::SkinPage* page, skin::SkinButton* element) {
    if (element == nullptr || page != progressPage_.get()) return;
    if (element->name == "Borwse")
        BrowseClick();
    else if (element->name == "Close")
        CloseClick();
}

void UpdateWindow::BrowseClick() {
    if (Busy()) return;
    if (!localMode_) {
        // After an online run: the folder the files went to.
        const QString path = localFileName_ != nullptr ? localFileName_->text() : QString();
        // The field may hold a file or a folder: for a file its containing folder is opened, for a
        // folder the folder itself.
        const QFileInfo info(path);
        if (!path.isEmpty())
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
        return;
    }
    Device* device = TargetDevice();
    if (device == nullptr || !device->Descriptor().supportsFirmwareUpdate) return;
    // Set before the driver runs, because the driver opens the file dialog and the questions from
    // inside this call, and the window must not close under them.
    running_ = true;
    SetButtonsEnabled(false);
    const int result = driver_.RunFirmwareUpdate(*device, *this);
    running_ = false;
    // No file chosen: no path of an earlier choice stays beside "Borwse".
    if (result == FirmwareUpdateDriver::kNoFile) SetPathText(QString());
    // Done whatever the result, since SetCancellable(false) leaves "Close" disabled.
    SetButtonsEnabled(true);
    if (localFileName_ != nullptr) localFileName_->setFocus();
}

void UpdateWindow::CloseClick() {
    // Asked before Busy(), as a write that can be cancelled normally counts as busy. The window
    // stays open after the cancel; the run itself has to end first.
    if (driver_.IsCancellable()) {
        driver_.CancelUpdate();
        return;
    }
    if (!Busy()) done(QDialog::Rejected);
}

// The runtime's flag counts besides the window's own, so a firmware write that running_ does not
// cover also blocks closing, browsing and a new run.
bool UpdateWindow::Busy() const {
    return running_ || Runtime().firmwareUpdateRunning;
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a QDialog here and not through closeEvent, so the same test is needed in both.
void UpdateWindow::reject() {
    if (!Busy()) QDialog::reject();
}

void UpdateWindow::FinishRun() {
    // A cancellable wait may have left "Cancel" on the button.
    SetCloseText(kRowClose);
    SetButtonsEnabled(true);
}

void UpdateWindow::SetButtonsEnabled(bool enabled) {
    if (progressPage_) progressPage_->SetElementEnabled(kRunButtons, enabled);
}

void UpdateWindow::SetCloseText(int row) {
    if (progressPage_)
        progressPage_->SetElementCaption("Close", LangText(row), 0, 10, kWhite, skin::kBold, false,
                                         false, false);
}

void UpdateWindow::TimerHighLightMsgTimer() {
    // The timer runs on until RunModal stops it, so it can fire while the list page is shown.
    if (!progressPage_ || shownPage_ != progressPage_.get()) return;
    hintRed_ = !hintRed_;
    progressPage_->SetElementTextColour("Caption Hint", hintRed_ ? kRed : kWhite, true);
}

int UpdateWindow::DefaultMessageBox(const QString& skinFile, const QString& caption,
                                    const QString& text, const QString& text2) {
    // Made at the first question and kept for later ones until FreePages. MessageBox takes the
    // text before the caption, the other way round from the hook.
    if (!messageBox_) messageBox_ = std::make_unique<MessageBoxWindow>(this);
    return messageBox_->MessageBox(skinsFolder_, skinFile, text, caption, text2, geometry());
}

// ---- FirmwareUpdateUi ------------------------------------------------------------------------

std::optional<std::filesystem::path> UpdateWindow::ChooseFirmwareFile(
    const std::string& description, const std::string& mask) {
    // The mask names the file without its extension; the files carry ".hex" or ".HEX".
    const QString pattern = QString::fromStdString(mask);
    // A mask "ab*" with the description "Mouse" gives "Mouse (ab*.hex ab*.HEX)".
    const QString filter =
        QStringLiteral("%1 (%2.hex %2.HEX)").arg(QString::fromStdString(description), pattern);
    const auto file = chooseFile(QString::fromStdString(description), filter);
    if (!file) return std::nullopt;
    return std::filesystem::path(file->toStdString());
}

void UpdateWindow::ShowFirmwareFileName(const std::filesystem::path& file) {
    SetPathText(QString::fromStdString(file.string()));
}

namespace {

// "(FW: 1.21 -> 1.40)": the device's version, then the file's.
QString VersionChange(const Device& device, std::uint16_t version) {
    return QStringLiteral("(FW: %1 -> %2)")
        .arg(QString::fromStdString(
                 FormatDeviceVersion(static_cast<std::uint16_t>(device.FirmwareVersion()))),
             QString::fromStdString(FormatDeviceVersion(version)));
}

}  // namespace

bool UpdateWindow::ConfirmFirmwareUpdate(const Device& device, std::uint16_t version) {
    // The versions go on the box's second line: appended to the question they would fall
    // outside the first line's element and never be seen.
    return messageBox(QStringLiteral("skin_message.ini"),
                      LangText(device.Descriptor().displayNameRow), LangText(kRowFileRequest),
                      VersionChange(device, version)) == 1;
}

// A question of its own with its own text; as above, any answer but 1 means no.
bool UpdateWindow::ConfirmDowngrade(const Device& device, std::uint16_t version) {
    return messageBox(QStringLiteral("skin_message.ini"),
                      LangText(device.Descriptor().displayNameRow), LangText(kRowDowngrade),
                      VersionChange(device, version)) == 1;
}

void UpdateWindow::ShowFirmwareFileError(const Device& device,
                                         const firmware::FirmwareFileCheck& check) {
    // The box only informs, so its result is not used.
    messageBox(QStringLiteral("skin_message_notice.ini"),
               LangText(device.Descriptor().displayNameRow), LangText(kRowFileError),
               FirmwareFileProblem(device, check));
}

void UpdateWindow::SetCancellable(bool cancellable) {
    if (!progressPage_) return;
    SetCloseText(cancellable ? kRowCancel : kRowClose);
    // "Close" can be pressed only while there is something to cancel. After a call with false it
    // stays disabled until FinishRun or the end of BrowseClick enables it.
    progressPage_->SetElementEnabled("Close", cancellable);
    progressPage_->Present();
}

}  // namespace vt
