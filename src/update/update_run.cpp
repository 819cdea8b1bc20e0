/*
 * Carries out an update run or a download run from start to end in one call. RunDownloads marks
 * the run busy and RunItems does the work: a fresh check, a snapshot of the ticked items, then for
 * each a verified download that goes to a file or straight to the firmware driver. The waits spin
 * event loops, so the window stays alive and other code can run in between; the busy mark protects
 * the listing meanwhile. The first failure shows its state row and ends the run, while items
 * already finished stay done.
 */
#include "update/update_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <system_error>

#include "device/device.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "firmware/firmware_progress.h"
#include "firmware/hex_parser.h"
#include "platform/atomic_file.h"
#include "update/listing.h"
#include "update/update_check.h"
#include "update/update_rows.h"

namespace vt {

namespace {

constexpr qint64 kProgressStep = 10240;
constexpr int kInstallerPauseMs = 500;
constexpr const char* kSignatureSuffix = ".minisig";

bool Terminating(const UpdateRunParts& parts) {
    // The callback is optional, and calling an empty std::function would throw.
    return parts.terminating && parts.terminating();
}

// Waits in a nested event loop, as the fetches need events to make progress. The 50 ms poll ends
// the wait even if no checkEnded arrives once the check is idle.
void WaitWhileBusy(UpdateCheck& check) {
    if (!check.Busy()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!check.Busy()) loop.quit();
    });
    QObject::connect(&check, &UpdateCheck::checkEnded, &loop, [&] {
        if (!check.Busy()) loop.quit();
    });
    poll.start(50);
    loop.exec();
}

// A private folder for the installer (not a fixed name in the shared temporary folder).
std::filesystem::path InstallerFolder(const std::filesystem::path& temporary) {
    QTemporaryDir dir(QString::fromStdString(temporary.string()) +
                      QStringLiteral("/VarkossTallyhall-update-XXXXXX"));
    if (!dir.isValid()) return {};
    // The folder must outlive this object, because the installer is started from it later.
    dir.setAutoRemove(false);
    return dir.path().toStdString();
}

// The file's path in folder; empty when the name would leave it.
std::filesystem::path PathInside(const std::filesystem::path& folder, const std::string& name) {
    if (!update::IsPlainFileName(name)) return {};
    const auto path = (folder / name).lexically_normal();
    return path.parent_path() == folder.lexically_normal() ? path : std::filesystem::path();
}

bool WriteBytes(const std::filesystem::path& path, const QByteArray& bytes) {
    return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           static_cast<std::size_t>(bytes.size())));
}

// The file name is a copy, so an offer that changes while events run does not alter the item being
// worked on.
struct Item {
    Device* device = nullptr;  // null: the installer
    std::string file;
};

std::vector<Item> TickedItems(const UpdateRunParts& parts) {
    std::vector<Item> items;
    const UpdateCheck& check = parts.check;
    // The installer goes first. An update run stops after it, so ticked devices are written only
    // in a run without the installer.
    if (check.SoftwareUpdate() && !check.SoftwareExcluded())
        items.push_back({nullptr, check.NewestInstaller()});
    for (Device* device : check.OfferedDevices())
        if (!device->UpdateExcluded()) items.push_back({device, device->OfferedFirmwareFile()});
    return items;
}

}  // namespace

int DownloadProgress(qint64 received, qint64 total) {
    // Whole steps on both sides: of 25600 bytes, 10240 received gives 1 * 100 / 2 = 50. A total
    // below one step, or an unknown one given as -1, has no steps and keeps the bar at 0 until
    // CompleteProgress. The cap holds if more arrives than announced.
    const qint64 steps = total / kProgressStep;
    if (steps <= 0) return 0;
    return static_cast<int>(std::min<qint64>(100, received / kProgressStep * 100 / steps));
}

namespace {

// Every ticked item in turn. installerRun: an installer was started (no check follows).
bool RunItems(UpdateRunParts& parts, const std::filesystem::path& folder, bool downloadOnly,
              bool& installerRun) {
    UpdateRunView& view = parts.view;
    UpdateCheck& check = parts.check;
    view.ShowState(update::kRowConnecting);
    // Passing true lets this check through although the run itself is marked busy.
    if (!check.CheckForUpdates(true)) {
        view.ShowState(update::kRowConnectionFailed);
        return false;
    }
    WaitWhileBusy(check);
    // Failed() also covers release notes that were listed but could not be read, so those stop the
    // run too.
    if (check.Failed() || Terminating(parts)) {
        view.ShowState(update::kRowConnectionFailed);
        return false;
    }

    std::filesystem::path target;
    if (downloadOnly) {
        target = folder.empty() ? parts.defaultDownloadFolder : folder;
        // The error code keeps create_directories from throwing. A folder that could not be made
        // shows up below as a failed write.
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
        view.ShowTargetFolder(QString::fromStdString(target.string()));
    }

    std::filesystem::path installer;
    for (const Item& item : TickedItems(parts)) {
        if (item.file.empty()) continue;
        view.ShowFileName(QString::fromStdString(item.file));
        view.ShowState(update::kRowDownloading);
        view.ShowProgress(0);
        if (item.device != nullptr) item.device->UpdateFiles().clear();
        QByteArray data;
        QByteArray signature;
        const auto result = check.Download(
            item.file, data,
            [&view](qint64 received, qint64 total) {
                view.ShowProgress(DownloadProgress(received, total));
            },
            &signature);
        if (result != UpdateCheck::DownloadResult::kDone) {
            view.ShowState(result == UpdateCheck::DownloadResult::kBadSignature
                               ? update::kRowSignatureFailed
                               : update::kRowDownloadFailed);
            return false;
        }
        // Firmware in an update run is handed to the driver from memory, so the verified bytes
        // take no detour over the disk.
        const bool toFile = downloadOnly || item.device == nullptr;
        if (toFile) {
            const auto dir = downloadOnly ? target : InstallerFolder(parts.temporaryFolder);
            // An empty path stands for failure from either helper and is tested before anything is
            // written.
            const auto path = dir.empty() ? dir : PathInside(dir, item.file);
            // The installer keeps its signature beside it: it is checked again once it runs
            // with the rights it asks for.
            if (path.empty() || !WriteBytes(path, data) ||
                (!downloadOnly && !WriteBytes(path.string() + kSignatureSuffix, signature))) {
                view.ShowState(update::kRowDownloadFailed);
                return false;
            }
            if (!downloadOnly) installer = path;
        }
        view.ShowState(update::kRowDownloadComplete);
        view.CompleteProgress();
        if (downloadOnly) continue;
        view.ShowFileName(view.ItemLabel(item.device));
        if (item.device == nullptr) {
            view.ShowState(update::kRowStartingInstaller);
            // Leaves the loop, not the function: the installer is started below, and the remaining
            // items are not handled in this run.
            break;
        }
        // Stays kNoFile without a driver, so that case is reported like firmware that could not be
        // used. Results other than kRejected and kNoFile go on to the next item.
        int written = FirmwareUpdateDriver::kNoFile;
        if (parts.driver != nullptr) {
            DownloadedFirmware downloaded{
                item.file, firmware::SplitHexText(std::string_view(data.constData(), data.size()))};
            written = parts.driver->RunFirmwareUpdate(*item.device, view.FirmwareUi(), &downloaded);
        }
        item.device->UpdateFiles().clear();
        // A file the driver rejected has been reported through the firmware view.
        if (written == FirmwareUpdateDriver::kRejected) return false;
        if (written == FirmwareUpdateDriver::kNoFile) {
            view.ShowState(firmware::kRowInitialFailed);
            return false;
        }
    }

    if (!installer.empty()) {
        // Tells RunDownloads to start no check after this run.
        installerRun = true;
        // Events run during the pause, so the view can paint the starting state before the
        // callback takes over.
        QEventLoop pause;
        QTimer::singleShot(kInstallerPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        // A missing callback counts as a failed start. Both 0 and 1 count as started.
        const int started = parts.startInstaller
                                ? parts.startInstaller(QString::fromStdString(installer.string()))
                                : -1;
        view.ShowState(started < 0 ? update::kRowSetupFailed : update::kRowSetupStarted);
        return started >= 0;
    }
    return true;
}

}  // namespace

bool RunDownloads(UpdateRunParts& parts, const std::filesystem::path& folder, bool downloadOnly) {
    UpdateCheck& check = parts.check;
    // Events run during a run, so a second request can arrive before the first returns; it is
    // turned away here.
    if (check.RunBusy()) return false;
    // No other check starts until the run ends: one started by a device that comes back after
    // its update would clear the listing the next item's download needs.
    check.SetRunBusy(true);
    bool installerRun = false;
    const bool done = RunItems(parts, folder, downloadOnly, installerRun);
    check.SetRunBusy(false);
    // Must follow SetRunBusy(false), since a check without the run argument is refused while a run
    // is busy. It looks again after devices have been updated; a download run changes nothing on
    // them and needs none.
    if (done && !downloadOnly && !installerRun) check.CheckForUpdates();
    return done;
}

}  // namespace vt
