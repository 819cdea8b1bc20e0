// The update window with online offers: the list page shows what the check found on a real
// HTTPS server on 127.0.0.1, "Update" writes the simulated keyboard through the one firmware
// update driver with the progress on the progress page, and "Cancel" leads to the manual update
// or closes the window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <string>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "firmware/firmware_progress.h"
#include "firmware/hex_writer.h"
#include "sim/bootloader/sample_firmware.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/update/progress_run_view.h"
#include "ui/update/update_list_page.h"
#include "ui/update/update_window.h"
#include "update/update_check.h"
#include "update/update_run.h"
#include "update/update_server.h"

namespace vt {
namespace {

// Positions in the registry, as DeviceAt takes them.
constexpr int kKeyboard = 0;
constexpr int kMousePad = 1;
// Above the versions the simulated devices start with, 0x0021 for the keyboard and 0x0015 for the
// pad, so it counts as an update for either.
constexpr std::uint16_t kOffered = 0x0050;
constexpr int kRowOnlineUpdate = 305;
constexpr int kRowUpdateTitle = 90;

class UpdateWindowOnlineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    // The initialisers pass references from one member to the next, so they rely on the
    // declaration order below. The body then brings the keyboard to the open state before it gives
    // the window its check and callbacks.
    UpdateWindowOnlineTest()
        : setup(true, true, state.path()),
          registry(host, &setup.Bus()),
          driver(registry, setup.Bus()),
          check(server.Settings(), &registry),
          window(VT_BUILT_SKINS_DIR, registry, driver) {
        localisation.ChooseLanguageTables(0);
        EXPECT_TRUE(server.Running());
        EXPECT_TRUE(registry.CreateDevices());
        // This starts the detection of the devices on the simulated bus. They open some time
        // later, so the next line waits instead of reading the state at once.
        registry.HidCtrlDeviceChange();
        EXPECT_TRUE(test::WaitFor([&] { return registry.DeviceAt(kKeyboard)->IsOpen(); }));
        window.SetCheck(&check);
        // As the program runs it: the run reports to the window's progress page.
        window.runOnline = [this](bool downloadOnly, const QString& folder) {
            // BeginRun and FinishRun enclose the whole run. The view and the parts are locals that
            // the run refers to, which works because RunDownloads returns only when it is done.
            window.BeginRun(kRowOnlineUpdate);
            ProgressRunView view(window, [this](const Device* device) {
                return UpdateListPage::ItemLabel(check, device);
            });
            UpdateRunParts parts{check,   &registry,        &driver,
                                 view,    downloads.path(), temporary.path(),
                                 nullptr, nullptr};
            RunDownloads(parts, folder.toStdString(), downloadOnly);
            window.FinishRun();
        };
        // Only records the calls, so that a test can check that each pause is followed by a
        // resume.
        window.pauseForegroundWatcher = [this](bool pause) { paused.push_back(pause); };
    }
    // Runtime() is shared by the whole process; putting it back to its defaults keeps one test's
    // state out of the next.
    ~UpdateWindowOnlineTest() override { Runtime() = DeviceRuntime{}; }

    Device& Keyboard() const { return *registry.DeviceAt(kKeyboard); }

    // Puts a newer keyboard firmware on the server and runs the check to its end.
    void OfferKeyboardFirmware() {
        const DeviceDescriptor& facts = Keyboard().Descriptor();
        // The mask up to its first '?' is the fixed start of the file name. The version and the
        // image's 16-bit sum follow it, so the name agrees with the content.
        const std::string mask = facts.firmwareFileMask;
        // The image name may be null in a descriptor, and an empty text is passed in its place.
        const auto image = firmware::sim::SampleFirmwareImage(
            facts.bootloaderKind, facts.firmwareImageName ? facts.firmwareImageName : "", kOffered);
        const std::string name = firmware::sim::SampleFirmwareFileName(
            mask.substr(0, mask.find('?')), kOffered, firmware::Sum16(*image));
        server.Put(name, firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size())));
        // The check carries on after this call returns, so the test waits until it is no longer
        // busy. Only one file was put on the server, hence exactly one update.
        ASSERT_TRUE(check.CheckForUpdates());
        ASSERT_TRUE(test::WaitFor([&] { return !check.Busy(); }));
        ASSERT_EQ(check.UpdateCount(), 1);
    }

    // Members are constructed in this order and destroyed in reverse. The folder and server come
    // before the objects that use them, and the window, which refers to the registry and driver,
    // goes before they do.
    test::UpdateServer server;
    test::TempDir state;
    test::TempDir downloads;
    test::TempDir temporary;
    Localisation localisation;
    NullRegistryHost host;
    sim::SimSetup setup;
    DeviceRegistry registry;
    FirmwareUpdateDriver driver;
    UpdateCheck check;
    UpdateWindow window;
    std::vector<bool> paused;
};

// Show returns only when the window closes, so the user's actions are queued on a zero timer and
// run inside its event loop. They store what they see in these locals, and the checks follow after
// Show.
TEST_F(UpdateWindowOnlineTest, UpdateFromTheListWritesTheKeyboardOnTheProgressPage) {
    OfferKeyboardFirmware();
    QString rowLabel;
    QString expectedLabel;
    bool rowVisible = false;
    bool ticked = false;
    int barWhileWriting = 0;
    bool progressShownWhileWriting = false;
    QString title;
    QString finalFirmwareRow;
    bool closeEnabled = false;
    QTimer watcher;
    // Fires while the click on "Update" is still being handled, since the run keeps processing
    // events. Samples outside the writing phase are skipped.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!driver.IsWriting()) return;
        progressShownWhileWriting |= window.ShownPage() == window.ProgressPage();
        // Keeps the highest level seen, so one early sample at 0 doesn't hide later progress.
        barWhileWriting = std::max(barWhileWriting,
                                   window.ProgressPage()->FindElement("ProgressBar")->levelValue);
    });
    QTimer::singleShot(0, &window, [&] {
        UpdateListPage* list = window.ListPage();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(window.ShownPage(), &list->Page());
        skin::SkinPage& page = list->Page();
        rowLabel = page.GetElementText("DeviceSel1");
        expectedLabel = UpdateListPage::ItemLabel(check, &Keyboard());
        rowVisible = page.FindElement("DeviceSel1")->visible;
        // The keyboard's row starts excluded: ticking it is what lets "Update" run.
        page.SetElementChecked("DeviceSel1", true);
        page.FireElement("DeviceSel1");
        // Read from the device and not from the page, which shows that the tick reached the flag
        // the update goes by.
        ticked = !Keyboard().UpdateExcluded();
        watcher.start(2);
        // Comes back only after the whole run, so the lines below read its final state.
        page.FireElement("Update");
        watcher.stop();
        skin::SkinPage* progress = window.ProgressPage();
        title = progress->GetElementText("Caption Title");
        finalFirmwareRow = LangText(driver.LastStateRow());
        closeEnabled = progress->FindElement("Close")->enabled;
        // Without this the window would stay open and Show would never return.
        progress->FireElement("Close");
    });
    window.Show(false);

    EXPECT_EQ(rowLabel, expectedLabel);
    EXPECT_TRUE(rowVisible);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(progressShownWhileWriting);
    EXPECT_GT(barWhileWriting, 0);
    EXPECT_EQ(title, LangText(kRowOnlineUpdate));
    EXPECT_EQ(finalFirmwareRow, LangText(firmware::kRowUpdateSucceeded));
    EXPECT_TRUE(closeEnabled);
    // Asks the simulated keyboard itself, so the new version must really have been written over
    // the bus.
    EXPECT_EQ(setup.Keyboard()->FirmwareVersion(), kOffered);
    // Exactly one pause at the start and one resume at the end.
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

TEST_F(UpdateWindowOnlineTest, ADownloadTheDriverRejectsIsReportedWithAnEmptyBar) {
    // Signed, named by the mouse pad's pattern with the right checksum, but a keyboard image.
    const std::string mask = registry.DeviceAt(kMousePad)->Descriptor().firmwareFileMask;
    // The identity inside the image is the keyboard's, while the name below uses the pad's mask.
    // Name and checksum therefore pass, and the driver's look at the content is what refuses it.
    const auto image =
        firmware::sim::SampleFirmwareImage(1, Keyboard().Descriptor().firmwareImageName, kOffered);
    const std::string name = firmware::sim::SampleFirmwareFileName(
        mask.substr(0, mask.find('?')), kOffered, firmware::Sum16(*image));
    server.Put(name, firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size())));
    ASSERT_TRUE(check.CheckForUpdates());
    ASSERT_TRUE(test::WaitFor([&] { return !check.Busy(); }));
    // Clears the flag directly instead of ticking the row; an excluded device would leave "Update"
    // with nothing to run.
    registry.DeviceAt(kMousePad)->SetUpdateExcluded(false);
    QString state;
    // Starts at a value the page doesn't show, so the 0 expected below can only have been read
    // from the bar.
    int bar = -1;
    QTimer::singleShot(0, &window, [&] {
        window.ListPage()->Page().FireElement("Update");
        skin::SkinPage* progress = window.ProgressPage();
        state = progress->GetElementText("Caption State");
        bar = progress->FindElement("ProgressBar")->levelValue;
        progress->FireElement("Close");
    });
    window.Show(false);
    // Only the start is compared: the general refusal, then the reason for a wrong identity.
    EXPECT_TRUE(state.startsWith(LangText(283) + " " + LangText(337))) << state.toStdString();
    EXPECT_EQ(bar, 0);
    // The pad still has the version it started with.
    EXPECT_EQ(setup.MousePad()->FirmwareVersion(), 0x0015);
}

TEST_F(UpdateWindowOnlineTest, CancelLeadsToTheManualUpdateUnlessOpenedByTheHint) {
    OfferKeyboardFirmware();
    // One check serves both passes, and the same window is opened twice.
    for (const bool hint : {false, true}) {
        SCOPED_TRACE(hint);
        // These start as the opposite of what the first pass expects, so a step that never ran
        // can't pass for a good result.
        bool progressShown = false;
        bool pathOnList = true;
        bool pathOnProgress = false;
        QString title;
        bool browseEnabled = false;
        QTimer::singleShot(0, &window, [&] {
            // The progress page's path field belongs to that page alone.
            pathOnList = window.LocalFileName()->isVisible();
            window.ListPage()->Page().FireElement("Cancel");
            progressShown = window.ShownPage() == window.ProgressPage();
            // When opened by the hint, "Cancel" has already closed the window and there is no
            // progress page to look at.
            if (!progressShown) return;
            pathOnProgress = window.LocalFileName()->isVisible();
            title = window.ProgressPage()->GetElementText("Caption Title");
            browseEnabled = window.ProgressPage()->FindElement("Borwse")->enabled;
            window.ProgressPage()->FireElement("Close");
        });
        // Both ways end in Rejected, so the result alone doesn't tell them apart; the page shown
        // after "Cancel" does.
        EXPECT_EQ(window.Show(hint), QDialog::Rejected);
        EXPECT_EQ(progressShown, !hint);
        EXPECT_FALSE(pathOnList);
        if (hint) continue;
        EXPECT_TRUE(pathOnProgress);
        EXPECT_EQ(title, LangText(kRowUpdateTitle));
        EXPECT_TRUE(browseEnabled);
    }
}

// No check has been run here, so there are no offers. Even when opened by the hint, the window
// then goes straight to the progress page.
TEST_F(UpdateWindowOnlineTest, WithoutOffersTheWindowOpensForTheManualUpdate) {
    bool progressShown = false;
    QTimer::singleShot(0, &window, [&] {
        progressShown = window.ShownPage() == window.ProgressPage();
        window.ProgressPage()->FireElement("Close");
    });
    window.Show(true);
    EXPECT_TRUE(progressShown);
}

}  // namespace
}  // namespace vt
