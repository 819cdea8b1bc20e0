// The update window's progress page on the simulated bus, through the real registry, driver and
// window: whole updates of both kinds, the files it refuses, cancel and decline, and updates
// cut short that the next "Borwse" completes.

#include "ui/update/update_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/registry/device_registry.h"
#include "firmware/firmware_progress.h"
#include "platform/atomic_file.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/sample_firmware_file.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_table.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Positions in the registry, as DeviceAt and the fixture's helpers take them.
constexpr int kKeyboard = 0;
constexpr int kMousePad = 1;
// Shown to the user as 0.90: newer than both devices' starting versions and still within the
// keyboard's accepted range, which ends at 0.99.
constexpr std::uint16_t kNewVersion = 0x0090;

// One call of the window's messageBox, with its four texts in the order of the arguments.
struct Message {
    QString skin;
    QString caption;
    QString text;
    QString text2;
};

// What the page showed when a "Borwse" run had ended.
struct RunResult {
    QString state;
    QString path;
    // Set to -1 until the page has been read, so a run that never got that far differs from an
    // empty bar.
    int barValue = -1;
    int barMaximum = -1;
    bool stillOpen = false;
};

class UpdateWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    // Both devices must be open before a test begins, because the tests compare versions and
    // expect the driver to find them. The two callbacks replace the file dialog and the message
    // box, which would otherwise wait for a user.
    UpdateWindowTest()
        : setup(true, true, state.path()),
          registry(host, &setup.Bus()),
          driver(registry, setup.Bus()),
          window(VT_BUILT_SKINS_DIR, registry, driver) {
        localisation.ChooseLanguageTables(0);
        EXPECT_TRUE(registry.CreateDevices());
        registry.HidCtrlDeviceChange();
        EXPECT_TRUE(test::WaitFor([&] { return Open(kKeyboard) && Open(kMousePad); }));
        // An empty path stands for a cancelled dialog and is returned as no value. The filter is
        // kept for the test that examines it.
        window.chooseFile = [this](const QString&, const QString& filter) {
            filters.push_back(filter);
            return chosen.empty() ? std::nullopt
                                  : std::optional(QString::fromStdString(chosen.string()));
        };
        window.messageBox = [this](const QString& skin, const QString& caption, const QString& text,
                                   const QString& text2) {
            messages.push_back({skin, caption, text, text2});
            // The message is stored first, so the size is its number counting from 1. With
            // declinedMessage at 2, the first message gets the usual answer and the second gets 2.
            // At 0 it never matches, as the size is at least 1 here.
            return messages.size() == declinedMessage ? 2 : answer;
        };
    }
    // Puts the process-wide runtime state back to its defaults for the next test.
    ~UpdateWindowTest() override { Runtime() = DeviceRuntime{}; }

    bool Open(int index) const { return registry.DeviceAt(index)->IsOpen(); }
    Device& At(int index) const { return *registry.DeviceAt(index); }
    // Reads the simulated device and not the registry's Device, so it shows what was really
    // written.
    std::uint16_t VersionOf(int index) const {
        return index == kKeyboard ? setup.Keyboard()->FirmwareVersion()
                                  : setup.MousePad()->FirmwareVersion();
    }

    // A sample file for the device under the pattern's name, or under `name`.
    fs::path WriteFile(int index, std::uint16_t version, std::string name = {},
                       std::string_view imageName = {}) {
        return test::WriteSampleFirmwareFile(files.path(), At(index).Descriptor(), version,
                                             std::move(name), imageName);
    }

    // Opens the window for the device, presses "Borwse" with `file` (empty: the dialog is
    // cancelled), then "Close". `during` runs every few milliseconds while the run goes on.
    RunResult Browse(int index, const fs::path& file,
                     const std::function<void()>& during = nullptr) {
        // Set before the window opens, because the chooseFile callback reads it when "Borwse" is
        // pressed.
        chosen = file;
        RunResult result;
        QTimer watcher;
        if (during) QObject::connect(&watcher, &QTimer::timeout, during);
        // Runs inside the event loop of ShowLocal, which blocks until "Close" at the end of this
        // function. That is why capturing the locals by reference works.
        QTimer::singleShot(0, &window, [&] {
            skin::SkinPage* page = window.ProgressPage();
            ASSERT_NE(page, nullptr);
            // The timer runs only around the press, which returns when the run has ended. The
            // callback therefore sees the run and nothing before or after it.
            watcher.start(2);
            page->FireElement("Borwse");
            watcher.stop();
            // The page is read after the run but before "Close", while the window still shows the
            // result.
            result.state = page->GetElementText("Caption State");
            result.path = window.LocalFileName()->text();
            const skin::SkinButton* bar = page->FindElement("ProgressBar");
            result.barValue = bar->levelValue;
            result.barMaximum = bar->levelMaximum;
            result.stillOpen = window.isVisible();
            page->FireElement("Close");
        });
        window.ShowLocal(&At(index));
        return result;
    }

    // The order matters: the folder exists before the simulated devices that keep their state in
    // it, and the window is destroyed before the driver and registry it refers to.
    test::TempDir state;
    test::TempDir files;
    Localisation localisation;
    NullRegistryHost host;
    sim::SimSetup setup;
    DeviceRegistry registry;
    FirmwareUpdateDriver driver;
    UpdateWindow window;

    fs::path chosen;
    // The reply to each message that isn't singled out by declinedMessage: 1 accepts and 2
    // declines.
    int answer = 1;
    std::size_t declinedMessage = 0;  // 1: the first message is declined, whatever answer says
    std::vector<QString> filters;
    std::vector<Message> messages;
};

TEST_F(UpdateWindowTest, GoodFilesUpdateBothKindsAndTheWindowStaysUntilTheEnd) {
    for (int index : {kKeyboard, kMousePad}) {
        SCOPED_TRACE(index);
        // The fixture serves both devices, so the first one's message must not be counted for the
        // second.
        messages.clear();
        const fs::path file = WriteFile(index, kNewVersion);
        bool closeEnabledWhileWriting = false;
        const RunResult run = Browse(index, file, [&] {
            // Only a wait that writes nothing may be cancelled (through "Close").
            if (!driver.IsWriting() || driver.IsCancellable()) return;
            closeEnabledWhileWriting |= window.ProgressPage()->FindElement("Close")->enabled;
            // Both ways of closing a dialog are tried on each tick during the write. The run must
            // still reach its end with the window open, as stillOpen shows below.
            window.close();
            window.reject();
        });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].skin, "skin_message.ini");
        EXPECT_EQ(messages[0].caption, LangText(At(index).Descriptor().displayNameRow));
        EXPECT_EQ(messages[0].text, LangText(284));
        // The text names the installed version and then the file's, with 0x0021 written as 0.21
        // and 0x0090 as 0.90.
        EXPECT_EQ(messages[0].text2,
                  index == kKeyboard ? "(FW: 0.21 -> 0.90)" : "(FW: 0.15 -> 0.90)");
        EXPECT_EQ(run.state, LangText(firmware::kRowUpdateSucceeded));
        // Success is shown with a full bar, whatever its maximum is.
        EXPECT_EQ(run.barValue, run.barMaximum);
        EXPECT_EQ(run.path.toStdString(), file.string());
        EXPECT_TRUE(run.stillOpen);
        EXPECT_FALSE(closeEnabledWhileWriting);
        EXPECT_EQ(VersionOf(index), kNewVersion);
        // The device comes back on the bus after the update, so the registry's version is read
        // only once it is open again.
        EXPECT_TRUE(test::WaitFor([&] { return Open(index); }));
        EXPECT_EQ(At(index).FirmwareVersion(), kNewVersion);
    }
}

TEST_F(UpdateWindowTest, RejectedFilesSayWhyAndWriteNothing) {
    const std::string good = WriteFile(kKeyboard, kNewVersion).filename().string();
    std::string otherSum = good;
    // The name ends in four checksum digits and ".hex", eight characters in all. Replacing four
    // from size - 8 turns "1A2B.hex" into "0000.hex" and leaves the rest of the name as the
    // pattern wants it.
    otherSum.replace(otherSum.size() - 8, 4, "0000");
    fs::path malformed = WriteFile(kKeyboard, kNewVersion);
    auto text = ReadFileBytes(malformed).value();
    // 'G' is not a hexadecimal digit, so the file can't be read as hex lines although its name is
    // still correct.
    text[text.size() / 2] = 'G';
    ASSERT_TRUE(WriteFileAtomic(malformed, text));
    const QString pattern =
        QString::fromLatin1(At(kKeyboard).Descriptor().firmwareFileMask) + ".hex";
    // Each case breaks one thing and leaves the others in order, so the reason shown tells which
    // check refused the file. For the version, the reason gives the accepted range and then the
    // file's own version, 0x0140 as 1.40.
    const struct {
        const char* what;
        fs::path file;
        QString why;
    } cases[] = {
        {"name off the pattern", WriteFile(kKeyboard, kNewVersion, "keyboard.hex"),
         LangText(335) + " " + pattern},
        {"checksum field differs", WriteFile(kKeyboard, kNewVersion, otherSum), LangText(336)},
        {"wrong identity", WriteFile(kKeyboard, kNewVersion, {}, "Other Keyboard"), LangText(337)},
        {"newer than the program talks to", WriteFile(kKeyboard, 0x0140),
         LangText(338) + " 0.02 - 0.99 (1.40)"},
        {"malformed line", malformed, LangText(339)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const RunResult run = Browse(kKeyboard, c.file);
        ASSERT_EQ(messages.size(), 1u);
        // The notice skin and a single message show that the file was refused before the question
        // whether to update was asked.
        EXPECT_EQ(messages[0].skin, "skin_message_notice.ini");
        EXPECT_EQ(messages[0].text, LangText(283));
        EXPECT_EQ(messages[0].text2, c.why);
        // No update began, so there is no state text, yet the path of the refused file stays
        // visible.
        EXPECT_TRUE(run.state.isEmpty());
        EXPECT_EQ(run.path.toStdString(), c.file.string());
    }
    // Checked once after all the cases, so none of them may have written anything.
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
}

TEST_F(UpdateWindowTest, AnOlderFirmwareIsAskedForAgainInPlainWords) {
    const fs::path older = WriteFile(kKeyboard, 0x0010);
    // The first question is accepted and the second, asked only for an older file, is declined.
    declinedMessage = 2;
    Browse(kKeyboard, older);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, LangText(284));
    EXPECT_EQ(messages[1].text, LangText(340));
    EXPECT_EQ(messages[1].text2, "(FW: 0.21 -> 0.10)");
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);

    messages.clear();
    // Now both questions are accepted, and the same file does replace 0.21 with 0.10.
    declinedMessage = 0;
    const RunResult run = Browse(kKeyboard, older);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(run.state, LangText(firmware::kRowUpdateSucceeded));
    EXPECT_EQ(VersionOf(kKeyboard), 0x0010);
}

// Needs two presses in one opening of the window, so it can't use Browse, which closes the window
// after the first.
TEST_F(UpdateWindowTest, CancellingTheDialogClearsTheLastPath) {
    QString pathAfterRejected;
    QString pathAfterCancel;
    QTimer::singleShot(0, &window, [&] {
        skin::SkinPage* page = window.ProgressPage();
        // This name doesn't fit the pattern, so the file is refused and nothing is written, but
        // its path remains and gives the cancel below something to clear.
        chosen = WriteFile(kKeyboard, kNewVersion, "keyboard.hex");
        page->FireElement("Borwse");
        pathAfterRejected = window.LocalFileName()->text();
        chosen.clear();
        page->FireElement("Borwse");
        pathAfterCancel = window.LocalFileName()->text();
        page->FireElement("Close");
    });
    window.ShowLocal(&At(kKeyboard));
    EXPECT_FALSE(pathAfterRejected.isEmpty());
    EXPECT_TRUE(pathAfterCancel.isEmpty());
}

TEST_F(UpdateWindowTest, LongStateTextsFitInEveryLanguage) {
    // Rows of the language table whose texts must fit into the state caption at its normal size.
    const int rows[] = {334, 331, firmware::kRowRestartFailed};
    std::vector<std::string> cut;
    QTimer::singleShot(0, &window, [&] {
        skin::SkinPage* page = window.ProgressPage();
        for (int language = 0; language < kLangCount; ++language) {
            // The tables are switched while the window is open, so both SetStateRow and LangText
            // below use the language being measured.
            localisation.ChooseLanguageTables(language);
            for (const int row : rows) {
                window.SetStateRow(row);
                const skin::SkinButton* state = page->FindElement("Caption State");
                const int size = state->fonts[skin::kFontNormal].size;
                // The caption's own size is passed both as the wanted size and as the last
                // argument. Any other result means the text doesn't fit, and the pair is noted as
                // language and row, such as "3:334".
                if (page->CaptionSizeToFit("Caption State", LangText(row), state->alignment, size,
                                           skin::kBold, state->multiLine, size) != size)
                    cut.push_back(std::to_string(language) + ":" + std::to_string(row));
            }
        }
        // The first language is restored before the window goes on to close.
        localisation.ChooseLanguageTables(0);
        page->FireElement("Close");
    });
    window.ShowLocal(&At(kKeyboard));
    // The message is evaluated only when the check fails, and then the list has an entry, so
    // front() is valid.
    EXPECT_TRUE(cut.empty()) << cut.front();
}

TEST_F(UpdateWindowTest, CancelAndDeclineWriteNothing) {
    // An empty path makes chooseFile return no value, as if the user had cancelled: no question
    // follows and no path is shown.
    RunResult run = Browse(kKeyboard, {});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(run.path.isEmpty());
    // The dialog's filter shows the files the device's pattern names.
    ASSERT_EQ(filters.size(), 1u);
    const QString filter = filters[0];
    EXPECT_TRUE(filter.startsWith("HVK205 Firmware file (")) << filter.toStdString();
    const QString file =
        QString::fromStdString(WriteFile(kKeyboard, kNewVersion).filename().string());
    // Takes what follows the first '(', drops the closing bracket and splits at the spaces, so
    // "Name (a.hex b.hex)" gives "a.hex" and "b.hex".
    const QStringList patterns = filter.section('(', 1).chopped(1).split(' ');
    // It is enough that one of the wildcards matches the name of a real sample file. The converted
    // expression is anchored, so it has to cover the whole name.
    EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
            .match(file)
            .hasMatch();
    })) << filter.toStdString();

    // This time a good file is chosen and the question itself is declined, so one message appears
    // and the update never starts.
    answer = 2;
    run = Browse(kKeyboard, WriteFile(kKeyboard, kNewVersion));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(run.state.isEmpty());
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
}

TEST_F(UpdateWindowTest, CancelledWaitLeavesThePadInItsBootloaderForTheNextBrowse) {
    const fs::path file = WriteFile(kMousePad, kNewVersion);
    QString closeText;
    bool cancelled = false;
    // Called every few milliseconds, so it waits for a moment when the driver can be cancelled and
    // "Close" is enabled. The flag makes sure the button is pressed only once.
    RunResult run = Browse(kMousePad, file, [&] {
        skin::SkinPage* page = window.ProgressPage();
        if (cancelled || !driver.IsCancellable() || !page->FindElement("Close")->enabled) return;
        // Read before the press, while the button still carries the text it has during the wait.
        closeText = page->GetElementText("Close");
        cancelled = true;
        page->FireElement("Close");
    });
    EXPECT_EQ(closeText, LangText(82));
    EXPECT_EQ(run.state, LangText(firmware::kRowInitialFailed));
    // That press ended the wait and not the window; the later "Close" in Browse is the one that
    // closes it.
    EXPECT_TRUE(run.stillOpen);
    EXPECT_TRUE(
        test::WaitFor([&] { return driver.DeviceWaitingInBootloader() == &At(kMousePad); }));

    // The pad is still in its bootloader, and the same file completes the update from there.
    run = Browse(kMousePad, file);
    EXPECT_EQ(run.state, LangText(firmware::kRowUpdateSucceeded));
    EXPECT_EQ(VersionOf(kMousePad), kNewVersion);
    EXPECT_TRUE(test::WaitFor([&] { return Open(kMousePad); }));
    // Once the pad is open as itself again, the driver must no longer list it as waiting.
    EXPECT_EQ(driver.DeviceWaitingInBootloader(), nullptr);
}

TEST_F(UpdateWindowTest, UnplugMidWriteThenTheNextBrowseCompletes) {
    const struct {
        int index;
        sim::SimDeviceModel* bootloader;
    } cases[] = {
        {kKeyboard, setup.KeyboardBootloader()},
        {kMousePad, setup.MousePadBootloader()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const fs::path file = WriteFile(c.index, kNewVersion);
        // The simulated bootloader drops off the bus after 200 transfers, which is after the write
        // has begun and before it can finish.
        c.bootloader->Faults().unplugAfterTransfers = 200;
        RunResult run = Browse(c.index, file);
        EXPECT_EQ(run.state, LangText(firmware::kRowWriteFailed));
        // The failed run must have let go of the driver, or the second Browse could not start.
        EXPECT_FALSE(driver.IsUpdating());

        // Plugged in again: the keyboard as itself, the pad still as its bootloader.
        setup.Bus().Reenumerate(c.bootloader->UsbHandle());
        // The wait differs by kind, but in both cases the device has to be recognised again before
        // the file is chosen a second time.
        if (c.index == kKeyboard)
            EXPECT_TRUE(test::WaitFor([&] { return Open(kKeyboard); }));
        else
            EXPECT_TRUE(test::WaitFor(
                [&] { return driver.DeviceWaitingInBootloader() == &At(kMousePad); }));

        run = Browse(c.index, file);
        EXPECT_EQ(run.state, LangText(firmware::kRowUpdateSucceeded));
        // The second run writes the complete file, so the device ends up with the new version and
        // opens as in an update without interruption.
        EXPECT_EQ(VersionOf(c.index), kNewVersion);
        EXPECT_TRUE(test::WaitFor([&] { return Open(c.index); }));
    }
}

}  // namespace
}  // namespace vt
