// Firmware updates through the driver, the real registry and the simulated bus: the file tests,
// the confirmation, and whole updates of both kinds.

#include "device/firmware_update/firmware_update.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_descriptor.h"
#include "device/mousepad/mouse_pad_descriptor.h"
#include "device/registry/device_registry.h"
#include "firmware/bootloader_kind1.h"
#include "firmware/firmware_file_check.h"
#include "firmware/hex_parser.h"
#include "firmware/hex_writer.h"
#include "firmware/kind1_packet.h"
#include "firmware/kind2_packet.h"
#include "platform/atomic_file.h"
#include "sim/bootloader/sample_firmware.h"
#include "sim/bus/sim_setup.h"
#include "support/sample_firmware_file.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using firmware::FirmwareFileVerdict;

// Plays the user: answers come from fields a test sets beforehand, and what the driver shows or
// asks is recorded for checking afterwards. By default no file is chosen and both questions are
// answered yes.
class RecordingUi : public FirmwareUpdateUi {
  public:
    std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string& description,
                                                            const std::string& mask) override {
        // Description and mask are joined by "|" so that one comparison covers both.
        filter = description + "|" + mask;
        return chosen;
    }
    void ShowFirmwareFileName(const std::filesystem::path& file) override { shownName = file; }
    bool ConfirmFirmwareUpdate(const Device&, std::uint16_t version) override {
        confirmedVersion = version;
        return confirm;
    }
    bool ConfirmDowngrade(const Device&, std::uint16_t) override {
        ++downgradeQuestions;
        return confirmDowngrade;
    }
    void ShowFirmwareFileError(const Device&, const firmware::FirmwareFileCheck& check) override {
        ++fileErrors;
        verdict = check.verdict;
    }
    void ShowUpdateState(int row) override { rows.push_back(row); }
    // Only the latest report is kept, which is enough to see whether the progress ended at its
    // maximum.
    void ShowUpdateProgress(int, int maximum, int value) override {
        progressMax = maximum;
        progressValue = value;
    }

    std::optional<std::filesystem::path> chosen;
    bool confirm = true;
    bool confirmDowngrade = true;
    int downgradeQuestions = 0;
    // Stays empty until a file error is shown, so a missing error cannot pass for a verdict.
    std::optional<FirmwareFileVerdict> verdict;
    std::string filter;
    std::filesystem::path shownName;
    std::optional<std::uint16_t> confirmedVersion;
    int fileErrors = 0;
    std::vector<int> rows;
    int progressMax = 0;
    // Differs from the initial maximum of 0, so an update that never reports progress fails the
    // check that value and maximum are equal.
    int progressValue = -1;
};

// Each device's presence as the registry's notifications alone tell it from now on.
class PresenceListener : public HidEventListener {
  public:
    // Takes the starting state from the registry before it registers; from then on it does not ask
    // again. The registry must outlive the listener, whose destructor unregisters it.
    explicit PresenceListener(DeviceRegistry& registry) : registry_(registry) {
        for (int i = 0; i < registry_.DeviceCount(); ++i)
            present[static_cast<std::size_t>(i)] = registry_.IsDevicePresent(true, i);
        registry_.AddHidListener(this);
    }
    ~PresenceListener() override { registry_.RemoveHidListener(this); }
    void OnHidDeviceChange() override {}
    void OnHidInputReport(hid::HidDevice*, std::uint8_t, const std::uint8_t*,
                          std::uint16_t) override {}
    void OnDevicePresenceChange(int index) override {
        // The notification names a device but not its new state, so the entry is flipped. A
        // notification left out or sent twice therefore leaves a wrong entry, which is what the
        // test wants to notice.
        present[static_cast<std::size_t>(index)] = !present[static_cast<std::size_t>(index)];
    }

    std::array<bool, DEVICE_MAX_COUNT> present{};

  private:
    DeviceRegistry& registry_;
};

// Positions in the registry, used for DeviceAt, SelectDevice and the presence array alike.
constexpr int kKeyboard = 0;
constexpr int kMousePad = 1;

class FirmwareUpdateTest : public ::testing::Test {
  protected:
    // Brings both devices to the open state before a test body runs: the registry creates its
    // objects, is told to look at the bus, and events are pumped until both are open. The checks
    // are EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    FirmwareUpdateTest()
        : setup(true, true, state.path()),
          registry(host, &setup.Bus()),
          driver(registry, setup.Bus()) {
        EXPECT_TRUE(registry.CreateDevices());
        registry.HidCtrlDeviceChange();
        EXPECT_TRUE(test::PumpUntil([&] { return Open(kKeyboard) && Open(kMousePad); }));
    }
    // Updates work through the process-wide runtime, for instance its firmwareDevice and
    // firmwareWriting. Resetting it keeps one test's state out of the next.
    ~FirmwareUpdateTest() override { Runtime() = DeviceRuntime{}; }

    bool Open(int index) const { return registry.DeviceAt(index)->IsOpen(); }
    Device& At(int index) const { return *registry.DeviceAt(index); }

    // A sample file for the device, written under the name given (the pattern's by default).
    std::filesystem::path WriteFile(int index, std::uint16_t version, std::string name = {},
                                    std::string_view imageName = {}) {
        return test::WriteSampleFirmwareFile(files.path(), At(index).Descriptor(), version,
                                             std::move(name), imageName);
    }

    // Asks the simulated hardware, not the driver's Device object, so it tells what was really
    // written even while the driver has the device closed.
    std::uint16_t VersionOf(int index) const {
        return index == kKeyboard ? setup.Keyboard()->FirmwareVersion()
                                  : setup.MousePad()->FirmwareVersion();
    }

    // The order of these members matters: they are built from top to bottom, and the setup needs
    // the state folder, the registry needs the host and the bus, and the driver needs the
    // registry. Destruction runs the other way.
    test::TempDir state;
    test::TempDir files;
    NullRegistryHost host;
    sim::SimSetup setup;
    DeviceRegistry registry;
    FirmwareUpdateDriver driver;
    RecordingUi ui;
};

TEST_F(FirmwareUpdateTest, GoodFilesUpdateBothKinds) {
    for (int index : {kKeyboard, kMousePad}) {
        SCOPED_TRACE(index);
        // Hides the fixture's member on purpose, so that each kind starts with empty records.
        RecordingUi ui;
        // The extension in any case, as the open dialog and the server's listing offer it.
        std::string name = WriteFile(index, 0x0090).filename().string();
        // The first write serves to learn the name the pattern gives. Its last three letters are
        // then replaced, ".hex" becoming ".Hex" or ".HEX", and the file is written again under
        // that name.
        name.replace(name.size() - 3, 3, index == kKeyboard ? "Hex" : "HEX");
        ui.chosen = WriteFile(index, 0x0090, name);
        EXPECT_EQ(driver.RunFirmwareUpdate(At(index), ui), FirmwareUpdateDriver::kDone);
        EXPECT_EQ(ui.confirmedVersion, 0x0090);
        EXPECT_EQ(ui.downgradeQuestions, 0);
        EXPECT_EQ(ui.rows.back(), firmware::kRowUpdateSucceeded);
        EXPECT_EQ(ui.progressValue, ui.progressMax);
        EXPECT_EQ(VersionOf(index), 0x0090);
        // The version on the driver's side can be read only once the device has come back and been
        // opened again, so this wait comes before the next check.
        EXPECT_TRUE(test::PumpUntil([&] { return Open(index); }));
        EXPECT_EQ(At(index).FirmwareVersion(), 0x0090);
        EXPECT_FALSE(driver.IsUpdating());
        EXPECT_FALSE(driver.IsWriting());
    }
}

TEST_F(FirmwareUpdateTest, AnOlderFirmwareIsAskedForTwice) {
    ui.chosen = WriteFile(kKeyboard, 0x0010);  // the keyboard runs 0.21
    ui.confirmDowngrade = false;
    // Declining also ends in kDone, so the return value does not tell whether anything was
    // written. The empty list of state rows and the unchanged version do.
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    EXPECT_EQ(ui.downgradeQuestions, 1);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);

    ui.confirmDowngrade = true;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    // The counter runs on from the first attempt, so 2 means one question per attempt.
    EXPECT_EQ(ui.downgradeQuestions, 2);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0010);
}

// A pad file of the pad's pattern and with its checksum in the name, holding `image`.
std::filesystem::path WritePadFile(const std::filesystem::path& folder,
                                   const firmware::FirmwareImageBytes& image, std::size_t begin,
                                   std::size_t end, std::uint16_t version) {
    // The name begins with the fixed part of the mask, up to its first question mark.
    const std::string mask = kMousePadDescriptor.firmwareFileMask;
    // The checksum covers the whole image and not just the range from begin to end, so bytes
    // outside that range count in the name although the file does not hold them.
    const auto path = folder / firmware::sim::SampleFirmwareFileName(
                                   mask.substr(0, mask.find('?')), version, firmware::Sum16(image));
    EXPECT_TRUE(
        WriteFileAtomic(path, firmware::JoinHexLines(firmware::WriteHexLines(image, begin, end))));
    return path;
}

// Every case breaks one thing and expects the verdict for it. All of them must stop before the
// confirmation, show one error and leave both versions as they were.
TEST_F(FirmwareUpdateTest, RejectedFilesWriteNothing) {
    const std::string good = WriteFile(kKeyboard, 0x0090).filename().string();
    std::string otherSum = good;
    // The name ends in four checksum digits and ".hex", eight characters in all, so this replaces
    // just the digits. The content stays good and only the comparison with the name can fail.
    otherSum.replace(otherSum.size() - 8, 4, "0000");
    std::string badExtension = good;
    badExtension.replace(badExtension.size() - 3, 3, "hxe");
    // The pad's images carry no identity: a keyboard image, or a pad image with bytes beyond
    // the region its bootloader programs, is caught by where its data lies.
    const auto keyboardImage =
        firmware::sim::SampleFirmwareImage(1, At(kKeyboard).Descriptor().firmwareImageName, 0x0090);
    auto padImage = firmware::sim::SampleFirmwareImage(2, "", 0x0090);
    (*padImage)[firmware::kind2::kRegionEnd] = 0x12;
    const auto emptyImage = std::make_unique<firmware::FirmwareImageBytes>();
    // With every byte 0xFF and the empty range 0 to 0, the resulting file has a proper name and
    // checksum but no data.
    emptyImage->fill(0xFF);
    // The files are written while this table is being built, so they all exist before the first
    // case runs. The exception is the missing file, whose name follows the pattern so that reading
    // it is what fails.
    const struct {
        const char* what;
        int index;
        std::filesystem::path file;
        FirmwareFileVerdict verdict;
    } cases[] = {
        {"extension .hxe", kKeyboard, WriteFile(kKeyboard, 0x0090, badExtension),
         FirmwareFileVerdict::kUnreadable},
        {"checksum field differs", kKeyboard, WriteFile(kKeyboard, 0x0090, otherSum),
         FirmwareFileVerdict::kChecksumMismatch},
        {"wrong identity", kKeyboard, WriteFile(kKeyboard, 0x0090, {}, "Other Keyboard"),
         FirmwareFileVerdict::kIdentityMismatch},
        {"name off the pattern", kKeyboard, WriteFile(kKeyboard, 0x0090, "firmware.hex"),
         FirmwareFileVerdict::kNameMismatch},
        {"missing file", kKeyboard, files / "Tovu-HVK205-QX440LT-SAMPLE-V0.99-0099-0000.hex",
         FirmwareFileVerdict::kUnreadable},
        {"newer than the program talks to", kKeyboard, WriteFile(kKeyboard, 0x0140),
         FirmwareFileVerdict::kVersionUnsupported},
        {"older than the program talks to", kMousePad, WriteFile(kMousePad, 0x0000),
         FirmwareFileVerdict::kVersionUnsupported},
        {"keyboard image for the pad", kMousePad,
         WritePadFile(files.path(), *keyboardImage, 0, keyboardImage->size(), 0x0090),
         FirmwareFileVerdict::kIdentityMismatch},
        {"pad image beyond its region", kMousePad,
         WritePadFile(files.path(), *padImage, firmware::kind2::kRegionStart,
                      firmware::kind2::kRegionEnd + 1, 0x0091),
         FirmwareFileVerdict::kIdentityMismatch},
        {"pad file without data", kMousePad, WritePadFile(files.path(), *emptyImage, 0, 0, 0x0092),
         FirmwareFileVerdict::kIdentityMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        ui.chosen = c.file;
        EXPECT_EQ(driver.RunFirmwareUpdate(At(c.index), ui), FirmwareUpdateDriver::kRejected);
        EXPECT_EQ(ui.fileErrors, 1);
        EXPECT_EQ(ui.verdict, c.verdict);
        EXPECT_EQ(ui.shownName, c.file);
        EXPECT_FALSE(ui.confirmedVersion) << "rejected files are never offered";
        EXPECT_TRUE(ui.rows.empty());
    }
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
    EXPECT_EQ(VersionOf(kMousePad), 0x0015);
}

TEST_F(FirmwareUpdateTest, MalformedLineIsRejected) {
    auto path = WriteFile(kMousePad, 0x0090);
    auto text = ReadFileBytes(path).value();
    // "G" is not a hexadecimal digit, so the line in the middle of the file can no longer be
    // parsed. The name is untouched, which leaves the content as the cause of the rejection.
    text[text.size() / 2] = 'G';
    ASSERT_TRUE(WriteFileAtomic(path, text));
    ui.chosen = path;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kMousePad), ui), FirmwareUpdateDriver::kRejected);
    EXPECT_EQ(ui.fileErrors, 1);
    EXPECT_EQ(VersionOf(kMousePad), 0x0015);
}

TEST_F(FirmwareUpdateTest, CancelAndDeclineWriteNothing) {
    // No file is chosen yet, which stands for a cancelled dialog: the result is kNoFile, and
    // neither an error nor a file name is shown.
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kNoFile);
    EXPECT_EQ(ui.filter,
              std::string("HVK205 Firmware file|") + kKeyboardDescriptor.firmwareFileMask);
    EXPECT_EQ(ui.fileErrors, 0);
    EXPECT_TRUE(ui.shownName.empty());

    ui.chosen = WriteFile(kKeyboard, 0x0090);
    ui.confirm = false;
    // A declined confirmation is a normal end and returns kDone, unlike the cancelled dialog
    // above. The runtime must not keep the device as the one being updated.
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
    EXPECT_EQ(Runtime().firmwareDevice, nullptr);
}

TEST_F(FirmwareUpdateTest, DownloadedFileIsWrittenWithoutAsking) {
    const auto path = WriteFile(kKeyboard, 0x0095);
    const auto bytes = ReadFileBytes(path).value();
    DownloadedFirmware downloaded{
        path.filename(),
        firmware::SplitHexText({reinterpret_cast<const char*>(bytes.data()), bytes.size()})};
    // With the file gone and none chosen in the UI, the update can succeed only from the name and
    // lines held in memory.
    std::filesystem::remove(path);
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui, &downloaded),
              FirmwareUpdateDriver::kDone);
    // Passing a downloaded file skips the confirmation, so no version was ever offered to the
    // user.
    EXPECT_FALSE(ui.confirmedVersion);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0095);
}

TEST_F(FirmwareUpdateTest, FailedVerifyLeavesTheDeviceForARetry) {
    // The fault hits reads at 0x8000 + 570, that is 0x823A, and repeats kAttempts times. That
    // lasts through all the attempts of the first update and is used up before the second, which
    // can then succeed.
    setup.KeyboardBootloader()->Core().AddFault({firmware::sim::BootloaderFaultKind::kVerifyError,
                                                 firmware::kind1::kRead, 0x8000 + 57 * 10,
                                                 firmware::BootloaderKind1::kAttempts});
    ui.chosen = WriteFile(kKeyboard, 0x0090);
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    EXPECT_NE(ui.rows.back(), firmware::kRowUpdateSucceeded);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
    EXPECT_FALSE(driver.IsWriting());

    // A fresh recorder, so that its last row belongs to the second update alone.
    RecordingUi retry;
    retry.chosen = ui.chosen;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), retry), FirmwareUpdateDriver::kDone);
    EXPECT_EQ(retry.rows.back(), firmware::kRowUpdateSucceeded);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0090);
}

TEST_F(FirmwareUpdateTest, ADeviceLostMidWriteIsToldGoneAsTheUpdateEnds) {
    const struct {
        int index;
        sim::SimDeviceModel* bootloader;
    } cases[] = {
        {kKeyboard, setup.KeyboardBootloader()},
        {kMousePad, setup.MousePadBootloader()},
    };
    // Created once while both devices are open, so both entries start as true and one flip each is
    // expected. It lives through both cases, and the pad's case runs with the keyboard already
    // gone.
    PresenceListener told(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The unplug is counted in transfers of the bootloader model, so it comes after the device
        // has left its normal mode and while the image is being written.
        c.bootloader->Faults().unplugAfterTransfers = 200;
        RecordingUi ui;
        ui.chosen = WriteFile(c.index, 0x0090);
        EXPECT_EQ(driver.RunFirmwareUpdate(At(c.index), ui), FirmwareUpdateDriver::kDone);
        EXPECT_EQ(ui.rows.back(), firmware::kRowWriteFailed);
        // The registry's own answer and the state pieced together from notifications must agree.
        // If the loss were recorded during the update without telling listeners, the first check
        // would pass and the second fail.
        EXPECT_FALSE(registry.IsDevicePresent(true, c.index));
        EXPECT_FALSE(told.present[static_cast<std::size_t>(c.index)]);
    }
}

TEST_F(FirmwareUpdateTest, SwitchingIsRefusedWhileWriting) {
    // Sets the flag directly instead of running an update, so the refusal can be tested without
    // any timing. The same call succeeds as soon as the flag is cleared.
    Runtime().firmwareWriting = true;
    EXPECT_FALSE(registry.SelectDevice(kMousePad, false, false));
    Runtime().firmwareWriting = false;
    EXPECT_TRUE(registry.SelectDevice(kMousePad, false, false));
}

}  // namespace
}  // namespace vt
