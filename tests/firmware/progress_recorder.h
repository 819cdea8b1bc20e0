/*
 * Stores the calls of an update engine in plain public fields, so a test can compare them after
 * the update. State rows, ranges and writing changes are kept as lists in call order, while the
 * bar's position is only kept as its latest value.
 */
#pragma once
// Records what an engine tells the update driver.

#include <vector>

#include "firmware/firmware_progress.h"

namespace vt::firmware::test {

class ProgressRecorder final : public FirmwareProgress {
  public:
    void SetStateRow(int row) override { rows.push_back(row); }
    void SetProgressRange(int minimum, int maximum, int value) override {
        ranges.push_back({minimum, maximum, value});
        position = value;
        maximum_ = maximum;
    }
    void SetProgress(int p) override { position = p; }
    void AdvanceProgress(int delta) override { position += delta; }
    void CompleteProgress() override {
        // The position is saved before it jumps to the maximum, otherwise a bar that stopped
        // short, say at 90 of 100, would look complete.
        reachedBeforeComplete.push_back(position);
        position = maximum_;
    }
    void SetFirmwareWriting(bool writing) override { writingChanges.push_back(writing); }

    struct Range {
        int minimum, maximum, value;
        bool operator==(const Range&) const = default;
    };
    std::vector<int> rows;
    std::vector<Range> ranges;
    std::vector<bool> writingChanges;
    int position = 0;
    // Where the bar stood each time it was completed.
    std::vector<int> reachedBeforeComplete;

  private:
    int maximum_ = 0;
};

}  // namespace vt::firmware::test
