#pragma once
// UpdateProgressView: the update window's progress page as a run drives it. A manual firmware
// update from a local file drives it from inside the window; an online run (downloads, then the
// firmware writes and the installer) drives it through this interface. GUI thread only.

#include <QString>

namespace vt {

class UpdateProgressView {
  public:
    virtual ~UpdateProgressView() = default;

    // Starts a run: the page's title shows language row titleRow, the file caption, the state
    // and the bar are emptied, and "Close" and "Borwse" stay disabled until FinishRun.
    virtual void BeginRun(int titleRow) = 0;
    // The state line: the text of a language row, or a text of the caller's.
    // A failure's row or text also empties the bar: a full bar never stands beside a failure.
    virtual void SetStateRow(int row) = 0;
    virtual void SetStateText(const QString& text) = 0;
    virtual void ShowFailure(const QString& text) = 0;
    // The file the run works on ("Caption Download FileName") and the path field beside
    // "Borwse" (a local firmware file, or the folder a download run writes into).
    virtual void SetFileCaption(const QString& text) = 0;
    virtual void SetPathText(const QString& text) = 0;
    // The progress bar: its range with a position, a position, and full.
    virtual void SetProgressRange(int minimum, int maximum, int value) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void CompleteProgress() = 0;
    // While a firmware write waits without a time limit and writes nothing, "Close" offers to
    // cancel it (true) until this is called again with false.
    virtual void SetCancellable(bool cancellable) = 0;
    // Ends a run: "Close" and "Borwse" are enabled again.
    virtual void FinishRun() = 0;
};

}  // namespace vt
