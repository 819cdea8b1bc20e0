#pragma once
// ProgressRunView: what an online run shows, passed to a progress view (the update window's
// progress page). It also reports the firmware writes of an update run to the same view.

#include <functional>

#include "device/firmware_update/firmware_update.h"
#include "ui/lang/lang_text.h"
#include "ui/update/firmware_file_problem.h"
#include "ui/update/update_progress_view.h"
#include "update/update_run.h"

namespace vt {

class ProgressRunView : public UpdateRunView, public DownloadedFirmwareUi {
  public:
    ProgressRunView(UpdateProgressView& view, std::function<QString(const Device*)> itemLabel)
        : view_(view), itemLabel_(std::move(itemLabel)) {}

    // UpdateRunView.
    void ShowState(int row) override { view_.SetStateRow(row); }
    void ShowProgress(int position) override { view_.SetProgress(position); }
    void CompleteProgress() override { view_.CompleteProgress(); }
    void ShowFileName(const QString& text) override { view_.SetFileCaption(text); }
    void ShowTargetFolder(const QString& folder) override { view_.SetPathText(folder); }
    QString ItemLabel(const Device* device) override { return itemLabel_(device); }
    FirmwareUpdateUi& FirmwareUi() override { return *this; }

    // FirmwareUpdateUi: the write's state and progress on the view.
    void ShowFirmwareFileError(const Device& device,
                               const firmware::FirmwareFileCheck& check) override {
        view_.ShowFailure(LangText(kRowFileError) + QLatin1Char(' ') +
                          FirmwareFileProblem(device, check));
    }
    void ShowUpdateState(int row) override { view_.SetStateRow(row); }
    void ShowUpdateProgress(int minimum, int maximum, int value) override {
        view_.SetProgressRange(minimum, maximum, value);
    }
    void ShowUpdateCancellable(bool cancellable) override { view_.SetCancellable(cancellable); }

  private:
    UpdateProgressView& view_;
    std::function<QString(const Device*)> itemLabel_;
};

}  // namespace vt
