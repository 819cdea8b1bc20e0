#pragma once
// UpdateWindow: the modal update window with two pages, one shown at a time. The list page
// ("skin_update_hint.ini") shows the online check's offers; its "Update" and "Download" start an
// online run, which drives the progress page through UpdateProgressView. The progress page
// ("skin_update_exe.ini") also runs a manual firmware update from a local HEX file ("Borwse") for
// the device it was opened for, and blinks its hint while shown. Without offers the window opens
// on the progress page for a manual update. Profiles stop following the foreground application
// while the window is open.
//
// While an update runs the window cannot be closed; "Close" turns into Cancel only while the
// update waits without a time limit and writes nothing.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "device/firmware_update/firmware_update.h"
#include "skin/skin_page.h"
#include "ui/update/update_progress_view.h"

class QLineEdit;
class QTimer;

namespace vt {

class Device;
class DeviceRegistry;
class MessageBoxWindow;
class UpdateCheck;
class UpdateListPage;

class UpdateWindow : public QDialog, public FirmwareUpdateUi, public UpdateProgressView {
    Q_OBJECT
  public:
    UpdateWindow(const QString& skinsFolder, DeviceRegistry& registry, FirmwareUpdateDriver& driver,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // The online check whose offers the list page shows (null: none).
    void SetCheck(UpdateCheck* check) { check_ = check; }

    // Opens the window modally: on the list page when the check offers something, otherwise on
    // the progress page for a manual update of the current device. hintMode: opened by the
    // update hint; "Cancel" on the list page then closes the window instead of leading to the
    // manual update. Returns the dialog's result; QDialog::Rejected at once when the pages
    // cannot be built.
    int Show(bool hintMode);
    // Opens the window modally on the progress page for a manual update of `device` (null: the
    // registry's current device); noticeRow > 0 shows that language row as the state.
    int ShowLocal(Device* device, int noticeRow = 0);
    // Offers a manual update of `device` with the notice row: opens the window as ShowLocal, or,
    // when it is open and idle, makes `device` the one "Borwse" updates. Nothing while busy.
    void Offer(Device* device, int noticeRow);
    bool IsOpen() const { return progressPage_ != nullptr; }

    // The pages while the window is open (null otherwise).
    skin::SkinPage* ProgressPage() const { return progressPage_.get(); }
    UpdateListPage* ListPage() const { return listPage_.get(); }
    // The page shown (null while closed).
    skin::SkinPage* ShownPage() const { return shownPage_; }
    // The read-only path field on "local file name".
    QLineEdit* LocalFileName() const { return localFileName_; }
    // The device "Borwse" updates.
    Device* TargetDevice() const;

    // The open dialog (filter as the platform's dialog takes it; nullopt when cancelled) and the
    // skinned message box (1 for OK). Replaceable, so that tests answer them.
    std::function<std::optional<QString>(const QString& title, const QString& filter)> chooseFile;
    std::function<int(const QString& skinFile, const QString& caption, const QString& text,
                      const QString& text2)>
        messageBox;
    // The folder a download run writes into; nullopt when cancelled. Replaceable for tests.
    std::function<std::optional<QString>(const QString& title)> chooseFolder;
    // Starts an online run from the list page: the update run, or the download run into folder.
    std::function<void(bool downloadOnly, const QString& folder)> runOnline;
    // Pauses (true) and resumes the foreground-application watcher around the window.
    std::function<void(bool pause)> pauseForegroundWatcher;

    void BrowseClick();
    void CloseClick();

    // FirmwareUpdateUi.
    std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string& description,
                                                            const std::string& mask) override;
    void ShowFirmwareFileName(const std::filesystem::path& file) override;
    bool ConfirmFirmwareUpdate(const Device& device, std::uint16_t version) override;
    bool ConfirmDowngrade(const Device& device, std::uint16_t version) override;
    void ShowFirmwareFileError(const Device& device,
                               const firmware::FirmwareFileCheck& check) override;
    void ShowUpdateState(int row) override { SetStateRow(row); }
    void ShowUpdateProgress(int minimum, int maximum, int value) override {
        SetProgressRange(minimum, maximum, value);
    }
    void ShowUpdateCancellable(bool cancellable) override { SetCancellable(cancellable); }

    // UpdateProgressView.
    void BeginRun(int titleRow) override;
    void SetStateRow(int row) override;
    void SetStateText(const QString& text) override;
    void ShowFailure(const QString& text) override;
    void SetFileCaption(const QString& text) override;
    void SetPathText(const QString& text) override;
    void SetProgressRange(int minimum, int maximum, int value) override;
    void SetProgress(int position) override;
    void CompleteProgress() override;
    void SetCancellable(bool cancellable) override;
    void FinishRun() override;

    // Escape and the window's close ask here: refused while an update runs.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool BuildPages();
    void FreePages();
    // Prepares and shows the progress page; localMode enables "Close" and "Borwse".
    void ShowProgressPage(bool localMode, int titleRow);
    void ShowPage(skin::SkinPage* page);
    void ShowListPage();
    void ListClick(int click, int row);
    void RunOnline(bool downloadOnly, const QString& folder);
    // The window's modal run, with the game watcher paused for it.
    int RunModal();
    void PageClick(skin::SkinPage* page, skin::SkinButton* element);
    void SetButtonsEnabled(bool enabled);
    void SetCloseText(int row);
    void TimerHighLightMsgTimer();
    int DefaultMessageBox(const QString& skinFile, const QString& caption, const QString& text,
                          const QString& text2);
    bool Busy() const;

    QString skinsFolder_;
    DeviceRegistry& registry_;
    FirmwareUpdateDriver& driver_;
    UpdateCheck* check_ = nullptr;
    Device* device_ = nullptr;  // null: the current device
    bool hintMode_ = false;
    bool localMode_ = true;
    bool running_ = false;
    bool hintRed_ = true;
    int progressMinimum_ = 0;
    int progressMaximum_ = 100;
    int progressValue_ = 0;

    std::unique_ptr<UpdateListPage> listPage_;
    std::unique_ptr<skin::SkinPage> progressPage_;
    skin::SkinPage* shownPage_ = nullptr;
    QLineEdit* localFileName_ = nullptr;
    QTimer* timerHighLightMsg_ = nullptr;
    std::unique_ptr<MessageBoxWindow> messageBox_;
};

}  // namespace vt
