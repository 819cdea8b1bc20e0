// Firmware updates through the driver, the real registry and the simulated bus: the file tests,
// the confirmation, and whole updates of both kinds.

#include "device/firmware_update/firmware_update.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_descriptor.h"
#include "device/registry/device_registry.h"
#include "firmware/bootloader_kind1.h"
#include "firmware/firmware_file_check.h"
#include "firmware/hex_parser.h"
#include "firmware/kind1_packet.h"
#include "platform/atomic_file.h"
#include "sim/bus/sim_setup.h"
#include "support/sample_firmware_file.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using firmware::FirmwareFileVerdict;

class RecordingUi : public FirmwareUpdateUi {
  public:
    std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string& description,
                                                            const std::string& mask) override {
        filter = description + "|" + mask;
        return chosen;
    }
    void ShowFirmwareFileName(const std::filesystem::path& file) override { shownName = file; }
    bool ConfirmFirmwareUpdate(const Device&, std::uint16_t version) override {
        confirmedVersion = version;
        return confirm;
    }
    void ShowFirmwareFileError(const Device&) override { ++fileErrors; }
    void ShowUpdateState(int row) override { rows.push_back(row); }
    void ShowUpdateProgress(int, int maximum, int value) override {
        progressMax = maximum;
        progressValue = value;
    }

    std::optional<std::filesystem::path> chosen;
    bool confirm = true;
    std::string filter;
    std::filesystem::path shownName;
    std::optional<std::uint16_t> confirmedVersion;
    int fileErrors = 0;
    std::vector<int> rows;
    int progressMax = 0;
    int progressValue = -1;
};

// Each device's presence as the registry's notifications alone tell it from now on.
class PresenceListener : public HidEventListener {
  public:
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
        present[static_cast<std::size_t>(index)] = !present[static_cast<std::size_t>(index)];
    }

    std::array<bool, DEVICE_MAX_COUNT> present{};

  private:
    DeviceRegistry& registry_;
};

constexpr int kKeyboard = 0;
constexpr int kMousePad = 1;

class FirmwareUpdateTest : public ::testing::Test {
  protected:
    FirmwareUpdateTest()
        : setup(true, true, state.path()),
          registry(host, &setup.Bus()),
          driver(registry, setup.Bus()) {
        EXPECT_TRUE(registry.CreateDevices());
        registry.HidCtrlDeviceChange();
        EXPECT_TRUE(test::PumpUntil([&] { return Open(kKeyboard) && Open(kMousePad); }));
    }
    ~FirmwareUpdateTest() override { Runtime() = DeviceRuntime{}; }

    bool Open(int index) const { return registry.DeviceAt(index)->IsOpen(); }
    Device& At(int index) const { return *registry.DeviceAt(index); }

    // A sample file for the device, written under the name given (the pattern's by default).
    std::filesystem::path WriteFile(int index, std::uint16_t version, std::string name = {},
                                    std::string_view imageName = {}) {
        return test::WriteSampleFirmwareFile(files.path(), At(index).Descriptor(), version,
                                             std::move(name), imageName);
    }

    std::uint16_t VersionOf(int index) const {
        return index == kKeyboard ? setup.Keyboard()->FirmwareVersion()
                                  : setup.MousePad()->FirmwareVersion();
    }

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
        RecordingUi ui;
        ui.chosen = WriteFile(index, 0x0140);
        EXPECT_EQ(driver.RunFirmwareUpdate(At(index), ui), FirmwareUpdateDriver::kDone);
        EXPECT_EQ(ui.confirmedVersion, 0x0140);
        EXPECT_EQ(ui.rows.back(), firmware::kRowUpdateSucceeded);
        EXPECT_EQ(ui.progressValue, ui.progressMax);
        EXPECT_EQ(VersionOf(index), 0x0140);
        EXPECT_TRUE(test::PumpUntil([&] { return Open(index); }));
        EXPECT_EQ(At(index).FirmwareVersion(), 0x0140);
        EXPECT_FALSE(driver.IsUpdating());
        EXPECT_FALSE(driver.IsWriting());
    }
}

TEST_F(FirmwareUpdateTest, RejectedFilesWriteNothing) {
    const std::string good = WriteFile(kKeyboard, 0x0140).filename().string();
    std::string otherSum = good;
    otherSum.replace(otherSum.size() - 8, 4, "0000");
    std::string badExtension = good;
    badExtension.replace(badExtension.size() - 3, 3, "Hex");
    const struct {
        const char* what;
        std::filesystem::path file;
        FirmwareFileVerdict verdict;
    } cases[] = {
        {"extension .Hex", WriteFile(kKeyboard, 0x0140, badExtension),
         FirmwareFileVerdict::kUnreadable},
        {"checksum field differs", WriteFile(kKeyboard, 0x0140, otherSum),
         FirmwareFileVerdict::kChecksumMismatch},
        {"wrong identity", WriteFile(kKeyboard, 0x0140, {}, "Other Keyboard"),
         FirmwareFileVerdict::kIdentityMismatch},
        {"name off the pattern", WriteFile(kKeyboard, 0x0140, "firmware.hex"),
         FirmwareFileVerdict::kNameMismatch},
        {"missing file", files / "Tovu-HVK205-QX440LT-SAMPLE-V9.99-0999-0000.hex",
         FirmwareFileVerdict::kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firmware::FirmwareImage image;
        const DeviceDescriptor& facts = At(kKeyboard).Descriptor();
        EXPECT_EQ(firmware::CheckFirmwareFile(
                      image, c.file, nullptr,
                      {facts.bootloaderKind, facts.firmwareFileScan, facts.firmwareImageName})
                      .verdict,
                  c.verdict);
        RecordingUi ui;
        ui.chosen = c.file;
        EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kRejected);
        EXPECT_EQ(ui.fileErrors, 1);
        EXPECT_EQ(ui.shownName, c.file);
        EXPECT_FALSE(ui.confirmedVersion) << "rejected files are never offered";
        EXPECT_TRUE(ui.rows.empty());
    }
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
}

TEST_F(FirmwareUpdateTest, MalformedLineIsRejected) {
    auto path = WriteFile(kMousePad, 0x0140);
    auto text = ReadFileBytes(path).value();
    text[text.size() / 2] = 'G';
    ASSERT_TRUE(WriteFileAtomic(path, text));
    ui.chosen = path;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kMousePad), ui), FirmwareUpdateDriver::kRejected);
    EXPECT_EQ(ui.fileErrors, 1);
    EXPECT_EQ(VersionOf(kMousePad), 0x0015);
}

TEST_F(FirmwareUpdateTest, CancelAndDeclineWriteNothing) {
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kNoFile);
    EXPECT_EQ(ui.filter,
              std::string("HVK205 Firmware file|") + kKeyboardDescriptor.firmwareFileMask);
    EXPECT_EQ(ui.fileErrors, 0);
    EXPECT_TRUE(ui.shownName.empty());

    ui.chosen = WriteFile(kKeyboard, 0x0140);
    ui.confirm = false;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
    EXPECT_EQ(Runtime().firmwareDevice, nullptr);
}

TEST_F(FirmwareUpdateTest, DownloadedFileIsWrittenWithoutAsking) {
    const auto path = WriteFile(kKeyboard, 0x0150);
    const auto bytes = ReadFileBytes(path).value();
    DownloadedFirmware downloaded{
        path.filename(),
        firmware::SplitHexText({reinterpret_cast<const char*>(bytes.data()), bytes.size()})};
    std::filesystem::remove(path);
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui, &downloaded),
              FirmwareUpdateDriver::kDone);
    EXPECT_FALSE(ui.confirmedVersion);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0150);
}

TEST_F(FirmwareUpdateTest, FailedVerifyLeavesTheDeviceForARetry) {
    setup.KeyboardBootloader()->Core().AddFault({firmware::sim::BootloaderFaultKind::kVerifyError,
                                                 firmware::kind1::kRead, 0x8000 + 57 * 10,
                                                 firmware::BootloaderKind1::kAttempts});
    ui.chosen = WriteFile(kKeyboard, 0x0140);
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), ui), FirmwareUpdateDriver::kDone);
    EXPECT_NE(ui.rows.back(), firmware::kRowUpdateSucceeded);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0021);
    EXPECT_FALSE(driver.IsWriting());

    RecordingUi retry;
    retry.chosen = ui.chosen;
    EXPECT_EQ(driver.RunFirmwareUpdate(At(kKeyboard), retry), FirmwareUpdateDriver::kDone);
    EXPECT_EQ(retry.rows.back(), firmware::kRowUpdateSucceeded);
    EXPECT_EQ(VersionOf(kKeyboard), 0x0140);
}

TEST_F(FirmwareUpdateTest, ADeviceLostMidWriteIsToldGoneAsTheUpdateEnds) {
    const struct {
        int index;
        sim::SimDeviceModel* bootloader;
    } cases[] = {
        {kKeyboard, setup.KeyboardBootloader()},
        {kMousePad, setup.MousePadBootloader()},
    };
    PresenceListener told(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        c.bootloader->Faults().unplugAfterTransfers = 200;
        RecordingUi ui;
        ui.chosen = WriteFile(c.index, 0x0140);
        EXPECT_EQ(driver.RunFirmwareUpdate(At(c.index), ui), FirmwareUpdateDriver::kDone);
        EXPECT_EQ(ui.rows.back(), firmware::kRowWriteFailed);
        EXPECT_FALSE(registry.IsDevicePresent(true, c.index));
        EXPECT_FALSE(told.present[static_cast<std::size_t>(c.index)]);
    }
}

TEST_F(FirmwareUpdateTest, SwitchingIsRefusedWhileWriting) {
    Runtime().firmwareWriting = true;
    EXPECT_FALSE(registry.SelectDevice(kMousePad, false, false));
    Runtime().firmwareWriting = false;
    EXPECT_TRUE(registry.SelectDevice(kMousePad, false, false));
}

}  // namespace
}  // namespace vt
