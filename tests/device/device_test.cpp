// The base behaviour of the device class: connection states, profiles and pages, constants.

#include <gtest/gtest.h>

#include <fstream>

#include "device/device_runtime.h"
#include "device_fixture.h"

namespace vt {
namespace {

using test::DeviceFixture;

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class ClassDevice : public DeviceFixture {};

// IsAvailable(true) also asks for a finished setup, while IsAvailable(false) is content with
// presence. A virtual device meets the second at once and the first after a poll, and it never
// opens a HID device here.
TEST_F(ClassDevice, VirtualDeviceIsPresentWithoutHardware) {
    EXPECT_FALSE(keyboard.IsAvailable(true));
    EXPECT_FALSE(keyboard.IsAvailable(false));
    keyboard.SetVirtual(true);
    EXPECT_TRUE(keyboard.IsAvailable(false));
    EXPECT_FALSE(keyboard.IsAvailable(true)) << "not set up before its first poll";
    EXPECT_EQ(keyboard.UpdateConnection(), 1);
    EXPECT_EQ(keyboard.UpdateConnection(), 1) << "every poll of a virtual device";
    EXPECT_TRUE(keyboard.IsAvailable(true));
    EXPECT_FALSE(keyboard.IsOpen());
}

// A poll returns 1 when a device was claimed, 0 when nothing changed and -1 when the claimed one
// was lost.
TEST_F(ClassDevice, PollResultsFollowThePlug) {
    EXPECT_EQ(keyboard.UpdateConnection(), 0) << "nothing there";
    AttachKeyboard();
    EXPECT_EQ(keyboard.ConnectGeneration(), 1);
    EXPECT_EQ(keyboard.UpdateConnection(), 0);
    bus.Reenumerate(keyboardHandle);
    // The object still holds the old HID device, as no poll has run since. Waiting for both the
    // loss and the return before polling puts the two into a single poll, which then reports 1 and
    // raises the generation to 2.
    ASSERT_TRUE(test::PumpUntil([&] { return !keyboard.ClaimedHidDevice()->IsPluggedIn(); }));
    ASSERT_TRUE(test::PumpUntil([&] { return bus.Devices().size() == 2; }));
    EXPECT_EQ(keyboard.UpdateConnection(), 1) << "lost and found again in one poll";
    EXPECT_EQ(keyboard.ConnectGeneration(), 2);
    bus.Unplug(keyboardHandle);
    EXPECT_EQ(keyboard.UpdateConnection(), -1);
    EXPECT_FALSE(keyboard.IsSetupDone());
    // Starts non-empty, so that an empty result proves the name was cleared and not just left
    // alone.
    QString name = "x";
    keyboard.GetProductName(name);
    EXPECT_TRUE(name.isEmpty());
}

// Indexes out of range are ignored and the last good one stays: 5 and -1 leave profile 3 selected,
// and -2 leaves page 6 requested. The row lookups answer -1 instead, for index 3 on the keyboard
// and index 1 on the pad.
TEST_F(ClassDevice, ProfileAndPageIndexes) {
    keyboard.SelectProfile(3);
    EXPECT_EQ(keyboard.CurrentProfile(), 3);
    keyboard.SelectProfile(5);
    keyboard.SelectProfile(-1);
    EXPECT_EQ(keyboard.CurrentProfile(), 3);

    keyboard.SelectPage(6);
    EXPECT_EQ(keyboard.RequestedPage(), 6) << "recorded, nothing shown";
    EXPECT_EQ(keyboard.ShownPage(), 0);
    keyboard.SelectPage(-2);
    EXPECT_EQ(keyboard.RequestedPage(), 6);

    EXPECT_EQ(keyboard.PageTabRow(2), 89);
    EXPECT_EQ(keyboard.PageCaptionRow(2), 138);
    EXPECT_EQ(keyboard.PageCaptionRow(3), -1);
    EXPECT_EQ(pad.PageCaptionRow(0), 138);
    EXPECT_EQ(pad.PageTabRow(1), -1);
}

TEST_F(ClassDevice, MatchGamePathReportsTheHomeProfile) {
    const std::u16string path = u"/games/Quake/quake.exe";
    BoundAppPath* bound = nullptr;
    // Hands out a pointer to the path stored in profile 2, so the copy below edits the profile in
    // place.
    keyboard.GetProfile(2, &bound);
    ASSERT_NE(bound, nullptr);
    std::copy(path.begin(), path.end(), bound->begin());
    keyboard.SelectProfile(4);
    keyboard.Commit(true);
    EXPECT_EQ(keyboard.HomeProfile(), 4);
    // The path matches that of profile 2 regardless of case, yet the answer is 4, the home
    // profile. Another path, or a profile index out of range such as 7, gives -1.
    EXPECT_EQ(keyboard.MatchGamePath(2, "/GAMES/quake/QUAKE.EXE"), 4);
    EXPECT_EQ(keyboard.MatchGamePath(2, "/games/other.exe"), -1);
    EXPECT_EQ(keyboard.MatchGamePath(7, "/games/Quake/quake.exe"), -1);
}

TEST_F(ClassDevice, KindConstants) {
    const DeviceDescriptor& keyboardFacts = keyboard.Descriptor();
    const DeviceDescriptor& padFacts = pad.Descriptor();
    EXPECT_EQ(keyboardFacts.commandReportId, 9);
    EXPECT_EQ(padFacts.commandReportId, 4);
    EXPECT_EQ(keyboardFacts.keepAliveReportId, 63);
    EXPECT_EQ(keyboardFacts.minFirmwareVersion, 2);
    EXPECT_EQ(padFacts.minFirmwareVersion, 1);
    EXPECT_EQ(keyboardFacts.bootloaderKind, 1);
    EXPECT_EQ(padFacts.bootloaderKind, 2);
    EXPECT_STREQ(keyboardFacts.firmwareFileMask,
                 "Tovu-HVK205-QX440LT-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?");
    EXPECT_EQ(padFacts.firmwareImageName, nullptr);
    EXPECT_EQ(pad.DeviceImageFile(), "HVM205/Device_image.bmp");
    EXPECT_EQ(KeyboardDevice::Instance(), &keyboard);
    EXPECT_EQ(MousePadDevice::Instance(), &pad);
}

TEST_F(ClassDevice, DeleteDataFilesRemovesTheKindsFiles) {
    Runtime().configFolder = dir.path();
    for (const char* name : {"Config_HVK205.ini", "Default1.HVK205", "Default5.HVK205",
                             "Default1.HVM205", "Config_Main.ini"})
        std::ofstream(dir / name) << "x";
    keyboard.DeleteDataFiles();
    // The runtime is shared by the whole process, so it is reset before the checks; later tests
    // must not inherit a folder that is about to vanish.
    Runtime() = DeviceRuntime{};
    EXPECT_FALSE(std::filesystem::exists(dir / "Config_HVK205.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Default5.HVK205"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Default1.HVM205"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Config_Main.ini"));
}

}  // namespace
}  // namespace vt
