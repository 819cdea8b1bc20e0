// The online check and the update runs against a real HTTPS server on 127.0.0.1, with the
// simulated keyboard and mouse pad behind the real registry and firmware update driver.

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QStringEncoder>
#include <algorithm>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "firmware/hex_writer.h"
#include "platform/atomic_file.h"
#include "sim/bootloader/sample_firmware.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"
#include "update/installer.h"
#include "update/listing.h"
#include "update/update_check.h"
#include "update/update_rows.h"
#include "update/update_run.h"
#include "update_server.h"

namespace vt {
namespace {

// Places of the two simulated devices in the registry. At and Open pass them to DeviceAt, so they
// have to match the order in which the registry creates its devices.
constexpr int kKeyboard = 0;
constexpr int kMousePad = 1;
const std::string kInstaller = "VarkossTallyhall 1.10.0.0 Setup.run";

// One object plays both the run's view and the firmware driver's view, which is why FirmwareUi
// returns itself. The two kinds of row go to separate lists, so a test can tell how the run ended
// (rows.back()) from what the driver did, and an empty firmwareRows means that flashing never
// began.
class RecordingView : public UpdateRunView, public DownloadedFirmwareUi {
  public:
    void ShowState(int row) override { rows.push_back(row); }
    void ShowProgress(int position) override { positions.push_back(position); }
    // Goes into the same list as ShowProgress, as position 100, so that the list reads as one
    // sequence.
    void CompleteProgress() override { positions.push_back(100); }
    void ShowFileName(const QString& text) override { names << text; }
    void ShowTargetFolder(const QString& folder) override { target = folder; }
    // A null device stands for the installer, as it does in ReleaseNotes. The run shows this label
    // through ShowFileName, so the text turns up in names next to real file names.
    QString ItemLabel(const Device* device) override {
        return device ? QStringLiteral("device") : QStringLiteral("installer");
    }
    FirmwareUpdateUi& FirmwareUi() override { return *this; }

    void ShowFirmwareFileError(const Device&, const firmware::FirmwareFileCheck&) override {
        ++fileErrors;
    }
    void ShowUpdateState(int row) override { firmwareRows.push_back(row); }
    void ShowUpdateProgress(int, int, int) override {}

    std::vector<int> rows;
    std::vector<int> firmwareRows;
    std::vector<int> positions;
    QStringList names;
    QString target;
    int fileErrors = 0;
};

// As the program's host: a device that arrives starts a check.
class CheckingHost : public NullRegistryHost {
  public:
    // The pointer stays null until a test sets it, because the fixture brings the devices up
    // before any test body can create its UpdateCheck.
    void RunUpdateCheck() override {
        if (check != nullptr) check->CheckForUpdates();
    }
    UpdateCheck* check = nullptr;
};

// A file that can't be read gives an empty text, so a test fails on the missing content, which it
// prints, and not on an exception here.
std::string Text(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file).value_or(std::vector<std::uint8_t>{});
    return {bytes.begin(), bytes.end()};
}

// Brings up the simulated bus, the registry and the firmware driver, so that each test body starts
// with both devices open. A test then fills the server's folder, runs a check to load the listing
// and set the offers, clears the exclusion of what it wants, and hands Parts to RunDownloads.
class UpdateCheckTest : public ::testing::Test {
  protected:
    UpdateCheckTest()
        : setup(true, true, state.path()),
          registry(host, &setup.Bus()),
          driver(registry, setup.Bus()) {
        EXPECT_TRUE(server.Running());
        // The devices have to be created before the change notice can open them. Opening may need
        // the event loop, so the constructor pumps until both report open; At and Open also rely
        // on DeviceAt giving a device for both indexes.
        EXPECT_TRUE(registry.CreateDevices());
        registry.HidCtrlDeviceChange();
        EXPECT_TRUE(test::PumpUntil([&] { return Open(kKeyboard) && Open(kMousePad); }));
    }
    // The runtime state is shared by the whole process. Putting the defaults back keeps what one
    // test set from reaching the next.
    ~UpdateCheckTest() override { Runtime() = DeviceRuntime{}; }

    bool Open(int index) const { return registry.DeviceAt(index)->IsOpen(); }
    Device& At(int index) const { return *registry.DeviceAt(index); }

    // A firmware file of the device's pattern on the server; returns its name.
    std::string PutFirmware(int index, std::uint16_t version, bool sign = true) {
        const DeviceDescriptor& facts = At(index).Descriptor();
        const std::string mask = facts.firmwareFileMask;
        // The descriptor may have no image name. An empty text is passed then, since a string must
        // not be built from a null pointer.
        const auto image = firmware::sim::SampleFirmwareImage(
            facts.bootloaderKind, facts.firmwareImageName ? facts.firmwareImageName : "", version);
        // The name starts with the part of the mask before its first '?', and the version and the
        // image's 16-bit sum complete it. Name and content therefore agree, and a test that wants
        // a mismatch has to build one itself.
        const std::string name = firmware::sim::SampleFirmwareFileName(
            mask.substr(0, mask.find('?')), version, firmware::Sum16(*image));
        // The server holds the hex text, while the sum in the name is taken over the binary image.
        server.Put(name, firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size())),
                   sign);
        return name;
    }

    void PutStandardFolder() {
        server.Put("VarkossTallyhall 1.2.1.0 Setup.run", "#!/bin/sh\nexit 0\n");
        server.Put(kInstaller, MarkingInstaller());
        server.Put("VarkossTallyhall DEMO 9.0.0.0 Setup.run", "demo");
        keyboardFile = PutFirmware(kKeyboard, 0x0050);
        PutFirmware(kMousePad, 0x0015);  // the version it runs: not offered
        // The keyboard's section has no French block on purpose, so that a French request has to
        // fall back to English.
        const QString notes =
            QStringLiteral(
                "[VarkossTallyhall 1.10.0.0 Setup.run]\r\n<EN>\r\nFaster start.\r\n<FR>\r\n"
                "Démarrage plus rapide.\r\n[%1]\r\n<EN>\r\nKeyboard fixes.\r\n")
                .arg(QString::fromStdString(keyboardFile));
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = utf16.encode(notes);
        // The size is passed explicitly because UTF-16 text is full of zero bytes. Read as a C
        // string it would end right after the mark and the first '[' (FF FE 5B).
        server.Put("VersionList.txt", std::string_view(bytes.constData(), bytes.size()));
    }

    // Runs one check to its end; returns the counts reported.
    QList<int> RunCheck(UpdateCheck& check) {
        // The spy is in place before the check starts, so no report is missed. The result tells
        // two outcomes apart: an empty list when the check failed and reported nothing, and a list
        // holding 0 when it succeeded but found nothing.
        QSignalSpy counts(&check, &UpdateCheck::updateCountChanged);
        EXPECT_TRUE(check.CheckForUpdates());
        EXPECT_TRUE(test::PumpUntil([&] { return !check.Busy(); }, 10000));
        QList<int> out;
        for (const auto& args : counts) out << args.at(0).toInt();
        return out;
    }

    // Installers start through the install helper of an installed copy trusting the server's key.
    UpdateRunParts Parts(UpdateCheck& check, RecordingView& view) {
        const update::InstallerLaunch launch{
            QString(), QString::fromStdString(
                           test::InstallHelper(installed.path(), server.PublicKey()).string())};
        // The lambda copies launch because it is called after Parts has returned. The check and
        // the view are the caller's own and must outlive the run. A test may replace single
        // members afterwards, such as startInstaller.
        return {check,
                &registry,
                &driver,
                view,
                downloads.path(),
                temporary.path(),
                [launch](const QString& path) { return update::StartInstaller(path, launch, {}); },
                {}};
    }

    // An installer that writes "<its path> <arguments>" and its folder's owner and mode to ran.
    std::string MarkingInstaller() const {
        // The echo starts the file anew and stat appends to it, so a run leaves two lines: the
        // path with its arguments, then something like "root 700". The path stands in single
        // quotes so that the shell takes it as one word.
        const std::string ran = (installed / "ran").string();
        return "#!/bin/sh\necho \"$0 $@\" > '" + ran +
               "'\nstat -c '%U %a' \"$(dirname \"$0\")\" >> '" + ran + "'\n";
    }

    // The order of these members matters. They are built from top to bottom, so the state folder
    // exists before the simulation uses it, and the host and the bus before the registry and
    // driver that refer to them. Destruction runs the other way round.
    test::UpdateServer server;
    test::TempDir state;
    test::TempDir downloads;
    test::TempDir temporary;
    test::TempDir installed;
    CheckingHost host;
    sim::SimSetup setup;
    DeviceRegistry registry;
    FirmwareUpdateDriver driver;
    std::string keyboardFile;
};

TEST_F(UpdateCheckTest, FindsNewerInstallerAndFirmwareWithNotes) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    // One for the installer and one for the keyboard, which runs 0x0021 and is offered 0x0050. The
    // mouse pad's file has the version it already runs and adds nothing.
    EXPECT_EQ(RunCheck(check), QList<int>{2});
    EXPECT_FALSE(check.Failed());
    EXPECT_TRUE(check.SoftwareUpdate());
    EXPECT_EQ(check.NewestInstaller(), kInstaller);
    EXPECT_TRUE(At(kKeyboard).FirmwareOffered());
    EXPECT_EQ(At(kKeyboard).OfferedFirmwareFile(), keyboardFile);
    EXPECT_EQ(At(kKeyboard).OfferedFirmwareVersion(), 0x0050);
    EXPECT_FALSE(At(kMousePad).FirmwareOffered());
    // A null device asks for the installer's notes.
    EXPECT_EQ(check.ReleaseNotes(nullptr, "EN"), "Faster start.");
    EXPECT_EQ(check.ReleaseNotes(nullptr, "FR"), QStringLiteral("Démarrage plus rapide."));
    // The section has only an English block, so the French request returns that.
    EXPECT_EQ(check.ReleaseNotes(&At(kKeyboard), "FR"), "Keyboard fixes.");

    // UTF-8 notes without a byte-order mark read the same.
    server.Put("VersionList.txt",
               "[VarkossTallyhall 1.10.0.0 Setup.run]\n<FR>\nDémarrage plus rapide.\n");
    // The new notes have no section for the keyboard, yet the count stays at 2: offers come from
    // the listing, not from the notes.
    EXPECT_EQ(RunCheck(check), QList<int>{2});
    EXPECT_EQ(check.ReleaseNotes(nullptr, "FR"), QStringLiteral("Démarrage plus rapide."));
}

TEST_F(UpdateCheckTest, BetaModeReadsOnlyTheBetaFolder) {
    PutStandardFolder();
    std::filesystem::create_directories(server.Folder() / "Beta");
    server.Put("Beta/VarkossTallyhall 1.3.0.0 Setup.run", "beta");
    UpdateSettings settings = server.Settings();
    settings.beta = true;
    UpdateCheck check(settings, &registry);
    EXPECT_EQ(RunCheck(check), QList<int>{1});
    EXPECT_EQ(check.NewestInstaller(), "VarkossTallyhall 1.3.0.0 Setup.run");
    EXPECT_FALSE(At(kKeyboard).FirmwareOffered());
}

TEST_F(UpdateCheckTest, RejectedListingsAreRetriedAndFindNothing) {
    PutStandardFolder();
    // The first listing has a well-formed installer entry, but its first line isn't empty and
    // doesn't name the host, so the entry must not count. The second is ten bytes over the size
    // limit.
    const struct {
        const char* what;
        std::string listing;
    } cases[] = {
        {"without the host", "<html>elsewhere</html>\n5 <A HREF=\"x\">" + kInstaller + "</A>\n"},
        {"huge", std::string(update::kMaxListingBytes + 10, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This file takes the place of the listing the server would give for its folder. It is put
        // without a signature.
        server.Put("listing.html", c.listing, false);
        UpdateCheck check(server.Settings(), &registry);
        // A failed check reports no count at all, not even 0, so a failure can't be mistaken for
        // "nothing new".
        EXPECT_TRUE(RunCheck(check).isEmpty());
        EXPECT_TRUE(check.Failed());
        // Three retries follow, then none.
        EXPECT_TRUE(
            test::PumpUntil([&] { return check.RetriesLeft() == 0 && !check.Busy(); }, 10000));
        EXPECT_FALSE(check.SoftwareUpdate());
    }
    EXPECT_FALSE(At(kKeyboard).FirmwareOffered());
}

TEST_F(UpdateCheckTest, UntrustedEntriesAreIgnored) {
    const std::string fw = PutFirmware(kKeyboard, 0x0050);
    const auto size = std::filesystem::file_size(server.Folder() / fw);
    // The empty first line gets the listing past the host test, so each entry is judged on its
    // own. They fail for a size of 0, a size that isn't a number (12x), a name with a path in it
    // (../ and x/), and a signature file's name that fits no firmware pattern although its size is
    // plausible.
    server.Put("listing.html",
               "\n0 <A HREF=\"a\">" + fw + "</A>\n12x <A HREF=\"a\">" + fw +
                   "</A>\n5 <A HREF=\"a\">../" + kInstaller + "</A> 5 <A HREF=\"a\">x/" +
                   kInstaller + "</A>\n" + std::to_string(size) + " <A HREF=\"a\">" + fw +
                   ".minisig</A>\n",
               false);
    UpdateCheck check(server.Settings(), &registry);
    // A reported 0 shows that the listing itself was accepted and only its entries were dropped.
    EXPECT_EQ(RunCheck(check), QList<int>{0});
    EXPECT_FALSE(check.SoftwareUpdate());
    EXPECT_FALSE(At(kKeyboard).FirmwareOffered());
}

TEST_F(UpdateCheckTest, BadDownloadsFailAndHandNothingOn) {
    const std::string good = "good bytes";
    server.Put("good.bin", good);
    server.Put("unsigned.bin", "x", false);
    server.Put("wrongsig.bin", "x", false);
    server.OtherKeySign("wrongsig.bin");
    server.Put("tampered.bin", "original");
    // Put without signing leaves the signature of "original" in place. Both texts are 8 bytes
    // long, so the listed size still fits and only the signature can give the change away.
    server.Put("tampered.bin", "replaced", false);
    server.Put("sized.bin", "12345");
    server.Put("long.bin", "12345");
    // A '%' in a name has to be escaped in the request, or the server would look for another file.
    server.Put("100%.bin", "percent");
    server.Put("short.bin", std::string(50000, 'a'));
    // Files named after a download with an added ending steer how the test server answers for it:
    // here it cuts the answer short, further down it stays silent or redirects.
    WriteFileAtomic(server.Folder() / "short.bin.truncate", std::string_view("1"));
    server.Put("slow.bin", "slow");
    WriteFileAtomic(server.Folder() / "slow.bin.hang", std::string_view("1"));
    // The bytes and the signature are both genuine, but the signature was made for good.bin. Only
    // a check of the signed name can refuse this one.
    server.Put("renamed.bin", good, false);
    std::filesystem::copy_file(server.Folder() / "good.bin.minisig",
                               server.Folder() / "renamed.bin.minisig");
    server.Put("moved.bin", "moved");
    WriteFileAtomic(server.Folder() / "moved.bin.redirect",
                    std::string_view("https://localhost.invalid/moved.bin"));
    // The sizes are true except for two: sized.bin has 5 bytes but is listed with 6, and long.bin
    // has 5 but is listed with 3. Every other failure therefore has a cause other than the size.
    server.Put("listing.html",
               "\n10 <A HREF=\"a\">good.bin</A> 1 <A HREF=\"a\">unsigned.bin</A>"
               " 1 <A HREF=\"a\">wrongsig.bin</A> 8 <A HREF=\"a\">tampered.bin</A>"
               " 6 <A HREF=\"a\">sized.bin</A> 3 <A HREF=\"a\">long.bin</A>"
               " 7 <A HREF=\"a\">100%.bin</A> 50000 <A HREF=\"a\">short.bin</A>"
               " 4 <A HREF=\"a\">slow.bin</A> 5 <A HREF=\"a\">moved.bin</A>"
               " 10 <A HREF=\"a\">renamed.bin</A>\n",
               false);
    UpdateCheck check(server.Settings(), &registry);
    // The count is of no interest, as none of these names is an installer or firmware. The check
    // is needed to load the listing in which Download looks up names and sizes.
    RunCheck(check);
    using R = UpdateCheck::DownloadResult;
    // kBadSignature means the bytes arrived in the listed size but weren't signed for this name by
    // the trusted key. kFailed covers what never arrived whole and names that the listing doesn't
    // have, such as the last two.
    const struct {
        const char* name;
        R result;
    } cases[] = {
        {"good.bin", R::kDone},
        {"unsigned.bin", R::kBadSignature},
        {"wrongsig.bin", R::kBadSignature},
        {"tampered.bin", R::kBadSignature},
        {"sized.bin", R::kFailed},
        {"long.bin", R::kFailed},
        {"100%.bin", R::kDone},
        {"short.bin", R::kFailed},
        {"slow.bin", R::kFailed},
        {"moved.bin", R::kFailed},
        {"renamed.bin", R::kBadSignature},  // signed for good.bin
        {"notlisted.bin", R::kFailed},
        {"../good.bin", R::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        EXPECT_EQ(check.Download(c.name, data, {}), c.result);
        // Whatever the reason for a failure, the buffer must come back empty, so that a caller
        // can't go on with unverified bytes.
        EXPECT_EQ(data.isEmpty(), c.result != R::kDone);
    }
}

TEST_F(UpdateCheckTest, UpdateRunsFlashTheKeyboardThenStartTheInstaller) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    // Made after the first check, so it holds only what the check following the run reports.
    QSignalSpy counts(&check, &UpdateCheck::updateCountChanged);
    // Offers start out excluded. Only the keyboard is let in here, so the first run leaves the
    // installer alone until SetSoftwareExcluded further down.
    At(kKeyboard).SetUpdateExcluded(false);
    RecordingView view;
    auto parts = Parts(check, view);
    EXPECT_TRUE(RunDownloads(parts, {}, false));
    EXPECT_EQ(setup.Keyboard()->FirmwareVersion(), 0x0050);
    EXPECT_EQ(view.firmwareRows.back(), firmware::kRowUpdateSucceeded);
    // The file's name is shown for the download, then the device's label for the flashing.
    EXPECT_EQ(view.names, QStringList({QString::fromStdString(keyboardFile), "device"}));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "firmware stays in memory";
    // A fresh check follows; the flashed keyboard has nothing newer any more.
    EXPECT_TRUE(test::PumpUntil([&] { return Open(kKeyboard) && !check.Busy(); }, 10000));
    EXPECT_FALSE(counts.isEmpty());

    // The installer comes first and ends the run: it is saved with its signature in a private
    // folder, and the install helper starts a copy it checked in a folder only its user can
    // write, with the two switches.
    check.SetSoftwareExcluded(false);
    RecordingView second;
    auto installerParts = Parts(check, second);
    EXPECT_TRUE(RunDownloads(installerParts, {}, false));
    EXPECT_EQ(second.rows.back(), update::kRowSetupStarted);
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
        ++folders;
        // Accounts other than the owner and group must have no permission at all on the folder.
        EXPECT_EQ(std::filesystem::status(entry.path()).permissions() &
                      std::filesystem::perms::others_all,
                  std::filesystem::perms::none);
        EXPECT_TRUE(std::filesystem::exists(entry.path() / (kInstaller + ".minisig")));
    }
    EXPECT_EQ(folders, 1);
    // The installer's own record of its run. The first line must end with the name and the two
    // switches, and must not contain the temporary folder, which would mean the downloaded file
    // itself was run. The blank and line end around 700 make the mode match exactly.
    const std::string ran = Text(installed / "ran");
    EXPECT_NE(ran.find(kInstaller + " /SILENT /NOCANCEL\n"), std::string::npos) << ran;
    EXPECT_EQ(ran.find(temporary.path().string()), std::string::npos) << "ran the checked copy";
    EXPECT_NE(ran.find(" 700\n"), std::string::npos) << ran;
}

TEST_F(UpdateCheckTest, InstallerThatCannotStartIsReported) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    check.SetSoftwareExcluded(false);
    RecordingView view;
    auto parts = Parts(check, view);
    // The download and its signature check still succeed; just the start fails, since neither
    // program exists. The run has to tell this apart from a download error.
    parts.startInstaller = [](const QString& path) {
        return update::StartInstaller(
            path, {QStringLiteral("/nonexistent/elevator"), QStringLiteral("/nonexistent/helper")},
            {});
    };
    EXPECT_FALSE(RunDownloads(parts, {}, false));
    EXPECT_EQ(view.rows.back(), update::kRowSetupFailed);
}

TEST_F(UpdateCheckTest, DownloadRunSavesVerifiedFilesAndStartsNothing) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    check.SetSoftwareExcluded(false);
    At(kKeyboard).SetUpdateExcluded(false);
    RecordingView view;
    auto parts = Parts(check, view);
    int started = 0;
    // Counts the calls and returns true, so a wrongly started installer would show in the count
    // and not as a failed run.
    parts.startInstaller = [&](const QString&) { return ++started; };
    // This folder doesn't exist yet, so the run has to create it.
    const auto folder = downloads / "chosen";
    EXPECT_TRUE(RunDownloads(parts, folder, true));
    EXPECT_EQ(started, 0);
    // 0x0021 is the version the simulated keyboard starts with, so nothing was flashed.
    EXPECT_EQ(setup.Keyboard()->FirmwareVersion(), 0x0021);
    EXPECT_EQ(ReadFileBytes(folder / kInstaller), ReadFileBytes(server.Folder() / kInstaller));
    EXPECT_EQ(ReadFileBytes(folder / keyboardFile), ReadFileBytes(server.Folder() / keyboardFile));
    EXPECT_EQ(view.target.toStdString(), folder.string());
    EXPECT_EQ(view.rows.back(), update::kRowDownloadComplete);
}

TEST_F(UpdateCheckTest, BadSignatureEndsTheRunBeforeAnythingIsWritten) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    At(kKeyboard).SetUpdateExcluded(false);
    auto changed = ReadFileBytes(server.Folder() / keyboardFile).value();
    // Flipping one bit after the check leaves the length as listed. The size test passes and the
    // signature alone can stop the file.
    changed[changed.size() / 2] ^= 1;
    WriteFileAtomic(server.Folder() / keyboardFile, changed);
    for (const bool downloadOnly : {true, false}) {
        SCOPED_TRACE(downloadOnly ? "download run" : "update run");
        RecordingView view;
        auto parts = Parts(check, view);
        // Both runs get a real folder, so that it staying empty means something for either kind.
        EXPECT_FALSE(RunDownloads(parts, downloads.path(), downloadOnly));
        EXPECT_EQ(view.rows.back(), update::kRowSignatureFailed);
        EXPECT_TRUE(view.firmwareRows.empty());
        EXPECT_TRUE(std::filesystem::is_empty(downloads.path()));
        EXPECT_EQ(setup.Keyboard()->FirmwareVersion(), 0x0021);
    }
}

TEST_F(UpdateCheckTest, ServerThatNeverAnswersFailsTheRun) {
    PutStandardFolder();
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    At(kKeyboard).SetUpdateExcluded(false);
    // Placed after the check, so the listing is already loaded and only the download meets the
    // silent server.
    WriteFileAtomic(server.Folder() / ".hang", std::string_view("1"));
    RecordingView view;
    auto parts = Parts(check, view);
    EXPECT_FALSE(RunDownloads(parts, downloads.path(), true));
    EXPECT_EQ(view.rows.back(), update::kRowConnectionFailed);
}

TEST_F(UpdateCheckTest, TwoTickedFirmwareRowsAreBothWritten) {
    // The keyboard coming back after its update makes the program start a check: it must not
    // take the listing away from the mouse pad's download.
    keyboardFile = PutFirmware(kKeyboard, 0x0050);
    PutFirmware(kMousePad, 0x0060);
    UpdateCheck check(server.Settings(), &registry);
    // From here on the registry's requests reach this check, as in the program. Without it the
    // keyboard's return would start nothing and the test would prove nothing.
    host.check = &check;
    RunCheck(check);
    ASSERT_EQ(check.OfferedDevices().size(), 2u);
    At(kKeyboard).SetUpdateExcluded(false);
    At(kMousePad).SetUpdateExcluded(false);
    RecordingView view;
    auto parts = Parts(check, view);
    EXPECT_TRUE(RunDownloads(parts, {}, false));
    EXPECT_EQ(setup.Keyboard()->FirmwareVersion(), 0x0050);
    EXPECT_EQ(setup.MousePad()->FirmwareVersion(), 0x0060);
    EXPECT_EQ(std::count(view.firmwareRows.begin(), view.firmwareRows.end(),
                         firmware::kRowUpdateSucceeded),
              2);
    // Once the run is over, checks start again.
    EXPECT_TRUE(test::PumpUntil([&] { return !check.Busy(); }, 10000));
    EXPECT_TRUE(check.CheckForUpdates());
}

TEST_F(UpdateCheckTest, SignedFilesTheDriverRejectsAreNeverWritten) {
    // Signed, and named by the mouse pad's pattern with the right checksum, but a keyboard image.
    const DeviceDescriptor& pad = At(kMousePad).Descriptor();
    const std::string mask = pad.firmwareFileMask;
    const auto image =
        firmware::sim::SampleFirmwareImage(1, At(kKeyboard).Descriptor().firmwareImageName, 0x0060);
    const std::string name = firmware::sim::SampleFirmwareFileName(mask.substr(0, mask.find('?')),
                                                                   0x0060, firmware::Sum16(*image));
    server.Put(name, firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size())));
    UpdateCheck check(server.Settings(), &registry);
    RunCheck(check);
    // The offer rests on the file's name, which is right here. That the content is wrong can come
    // out only after the download, when the driver examines the image.
    ASSERT_EQ(At(kMousePad).OfferedFirmwareFile(), name);
    At(kMousePad).SetUpdateExcluded(false);
    RecordingView view;
    auto parts = Parts(check, view);
    EXPECT_FALSE(RunDownloads(parts, {}, false));
    EXPECT_EQ(view.fileErrors, 1);
    EXPECT_TRUE(view.firmwareRows.empty()) << "nothing was erased";
    EXPECT_EQ(setup.MousePad()->FirmwareVersion(), 0x0015);
}

TEST_F(UpdateCheckTest, InstallHelperRunsOnlyWhatItCheckedItself) {
    const std::string marker = (installed / "ran").string();
    const auto helper = test::InstallHelper(installed.path(), server.PublicKey());
    server.Put(kInstaller, "x");
    // Only the returned key matters. Stage puts the same name on the server again later, which
    // replaces this signature with one by the server's own key.
    const std::string otherKey = server.OtherKeySign(kInstaller);  // makes a second key
    const auto stage = temporary / "stage";
    std::filesystem::create_directories(stage);
    // Lets the server sign the content as signedAs, then lays content and signature side by side
    // as name. When the two names differ, the result is a genuine signature that belongs to
    // another file.
    const auto Stage = [&](const std::string& name, const std::string& content,
                           const std::string& signedAs) {
        server.Put(signedAs, content);
        WriteFileAtomic(stage / name, content);
        std::filesystem::copy_file(server.Folder() / (signedAs + ".minisig"),
                                   stage / (name + ".minisig"),
                                   std::filesystem::copy_options::overwrite_existing);
        return stage / name;
    };
    const std::string good = MarkingInstaller();
    const std::string older = "VarkossTallyhall 1.2.1.0 Setup.run";
    // Changed by the user's account after the program checked it.
    const auto changed =
        Stage("VarkossTallyhall 1.11.0.0 Setup.run", good, "VarkossTallyhall 1.11.0.0 Setup.run");
    // The signature next to it stays that of the shorter script. If the helper ran this one, the
    // marker would appear and the case would fail.
    WriteFileAtomic(changed, good + "echo changed >> '" + marker + "'\n");
    const struct {
        const char* what;
        std::filesystem::path file;
        bool runs;
    } cases[] = {
        {"checked", Stage(kInstaller, good, kInstaller), true},
        {"signed under another name", Stage(older, good, kInstaller), false},
        {"changed after its check", changed, false},
        {"not an installer's name", Stage("setup.sh", good, "setup.sh"), false},
        {"no signature", stage / "VarkossTallyhall 2.0.0.0 Setup.run", false},
    };
    // The content and the name are both acceptable, so the missing signature is the one reason
    // left to refuse it.
    WriteFileAtomic(stage / "VarkossTallyhall 2.0.0.0 Setup.run", good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker left by the case that runs would make every later refusal look like a run.
        std::filesystem::remove(marker);
        EXPECT_EQ(test::RunTool(QString::fromStdString(helper.string()),
                                {QString::fromStdString(c.file.string())}),
                  c.runs);
        EXPECT_EQ(std::filesystem::exists(marker), c.runs);
    }
    // The key in the installed data decides, not the one the user's settings name: an
    // installer the settings' key signed is refused.
    std::filesystem::remove(marker);
    const auto trustingOther = test::InstallHelper(temporary / "other", otherKey);
    // The file is the one the first helper just ran; only the key this helper was installed with
    // differs.
    EXPECT_FALSE(test::RunTool(QString::fromStdString(trustingOther.string()),
                               {QString::fromStdString(cases[0].file.string())}));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// The byte count is rounded down to a multiple of 10240 before the percentage is taken: 10239 of
// 102400 gives 0 and 10240 gives 10. A file smaller than one step stays at 0 even when complete,
// and a total of 0 gives 0 instead of a division by zero.
TEST(UpdateRun, ProgressMovesInTenKibSteps) {
    EXPECT_EQ(DownloadProgress(4000, 5000), 0);
    EXPECT_EQ(DownloadProgress(5000, 5000), 0);
    EXPECT_EQ(DownloadProgress(10239, 102400), 0);
    EXPECT_EQ(DownloadProgress(10240, 102400), 10);
    EXPECT_EQ(DownloadProgress(102400, 102400), 100);
    EXPECT_EQ(DownloadProgress(0, 0), 0);
}

}  // namespace
}  // namespace vt
