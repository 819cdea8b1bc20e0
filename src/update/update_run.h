#pragma once
// The update run and the download run started from the update list: a fresh check, then every
// ticked item in turn (the installer first, then the devices in registry order), each downloaded
// and verified. The update run writes firmware to its device at once through the firmware update
// driver and starts a downloaded installer; the download run saves the files into a folder.

#include <QString>
#include <filesystem>
#include <functional>

namespace vt {

class Device;
class DeviceRegistry;
class FirmwareUpdateDriver;
class FirmwareUpdateUi;
class UpdateCheck;

// What a run shows; rows are language rows (update_rows.h).
class UpdateRunView {
  public:
    virtual ~UpdateRunView() = default;
    virtual void ShowState(int row) = 0;
    // Position 0..100; complete sets the bar full.
    virtual void ShowProgress(int position) = 0;
    virtual void CompleteProgress() = 0;
    virtual void ShowFileName(const QString& text) = 0;
    virtual void ShowTargetFolder(const QString& folder) = 0;
    virtual QString ItemLabel(const Device* device) = 0;
    // The view the firmware update driver reports to while a device is written.
    virtual FirmwareUpdateUi& FirmwareUi() = 0;
};

struct UpdateRunParts {
    UpdateCheck& check;
    DeviceRegistry* registry = nullptr;
    FirmwareUpdateDriver* driver = nullptr;
    UpdateRunView& view;
    // The download run's folder when the user gave none.
    std::filesystem::path defaultDownloadFolder;
    // Where the update run makes the installer's private folder.
    std::filesystem::path temporaryFolder;
    // Starts the downloaded installer; 1 ended, 0 program ending, -1 failed to start.
    std::function<int(const QString& path)> startInstaller;
    std::function<bool()> terminating;
};

// The bar position for a transfer: both counts in 10 KiB steps.
int DownloadProgress(qint64 received, qint64 total);

// folder: the download run's target (empty: the default); ignored on an update run.
bool RunDownloads(UpdateRunParts& parts, const std::filesystem::path& folder, bool downloadOnly);

}  // namespace vt
