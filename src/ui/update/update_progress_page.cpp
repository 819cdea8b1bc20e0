// The progress page as a run drives it (UpdateProgressView).

#include <QLineEdit>
#include <algorithm>

#include "ui/lang/lang_text.h"
#include "ui/update/firmware_file_problem.h"
#include "ui/update/update_window.h"

namespace vt {

namespace {

// The state line starts at size 13 and may shrink to 7.
constexpr int kStateSize = 13;
constexpr int kSmallestStateSize = 7;
constexpr skin::Colour kWhite = 0xFFFFFF;

}  // namespace

// The title and the emptied fields are set even when the page is already up, since a second online
// run skips ShowProgressPage.
void UpdateWindow::BeginRun(int titleRow) {
    if (!progressPage_) return;
    // A page left in local mode is set up again: this clears localMode_, so that "Borwse" later
    // opens the download folder and does not ask for a file.
    if (shownPage_ != progressPage_.get() || localMode_) ShowProgressPage(false, titleRow);
    progressPage_->SetElementText("Caption Title", LangText(titleRow));
    SetFileCaption(QString());
    SetStateText(QString());
    SetProgressRange(0, 100, 0);
    SetButtonsEnabled(false);
}

// Failure rows take the way through ShowFailure, which also empties the bar.
void UpdateWindow::SetStateRow(int row) {
    if (IsFailureRow(row))
        ShowFailure(LangText(row));
    else
        SetStateText(LangText(row));
}

void UpdateWindow::SetStateText(const QString& text) {
    if (!progressPage_) return;
    // Shrunk to fit, over two lines when one is not enough, so no language's text is cut.
    const int size = progressPage_->CaptionSizeToFit("Caption State", text, -1, kStateSize,
                                                     skin::kBold, true, kSmallestStateSize);
    // A result of 0 or less from the fitting is replaced by the smallest size, so the text is
    // still drawn.
    progressPage_->SetElementCaption("Caption State", text, -1,
                                     size > 0 ? size : kSmallestStateSize, kWhite, skin::kBold,
                                     true, true, false);
    progressPage_->Present();
}

void UpdateWindow::ShowFailure(const QString& text) {
    // Empty means the minimum of the current range, not 0: for a range of 40 to 90 the bar goes
    // back to 40.
    SetProgress(progressMinimum_);
    SetStateText(text);
}

void UpdateWindow::SetFileCaption(const QString& text) {
    if (!progressPage_) return;
    progressPage_->SetElementText("Caption Download FileName", text);
    progressPage_->Present();
}

void UpdateWindow::SetPathText(const QString& text) {
    if (localFileName_ == nullptr) return;
    localFileName_->setText(text);
    // With the cursor at the end, a path too long for the field shows its last part.
    localFileName_->setCursorPosition(static_cast<int>(text.size()));
}

void UpdateWindow::SetProgressRange(int minimum, int maximum, int value) {
    progressMinimum_ = minimum;
    // std::clamp in SetProgress needs a lower bound that is not above the upper one, so a range of
    // 10 to 5 is kept as 10 to 10.
    progressMaximum_ = std::max(minimum, maximum);
    progressValue_ = value;
    if (progressPage_) progressPage_->SetLevelRange("ProgressBar", minimum, maximum, value);
}

void UpdateWindow::SetProgress(int position) {
    // A position outside the range stops at its nearer end: 130 in 0 to 100 becomes 100.
    progressValue_ = std::clamp(position, progressMinimum_, progressMaximum_);
    if (progressPage_) progressPage_->SetLevelValue("ProgressBar", progressValue_);
}

void UpdateWindow::CompleteProgress() {
    SetProgress(progressMaximum_);
}

}  // namespace vt
