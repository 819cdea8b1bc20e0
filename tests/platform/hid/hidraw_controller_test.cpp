// The Linux backend against a sysfs-shaped folder tree and a socket pair standing in for the
// /dev/hidraw node: identity from sysfs, reports through the node, removal when the node dies.

#include "platform/hid/linux/hidraw_controller.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "platform/hid/linux/sysfs_hid_info.h"
#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_descriptors.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt::hid {
namespace {

// Creates the missing parent folders first, so callers can write the tree in any order. The length
// comes from the string, so zero bytes inside a binary descriptor are kept.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// <usb device 1-3>/<interface 1-3:1.0>/<hid 0003:3938:1130.0007>/hidraw/hidraw7
std::filesystem::path MakeSysfs(const std::filesystem::path& root, bool onUsb = true) {
    const auto usb = root / "devices/pci0000:00/usb1/1-3";
    const auto hid = usb / "1-3:1.0/0003:3938:1130.0007";
    WriteText(hid / "uevent",
              "DRIVER=hid-generic\nHID_ID=0003:00003938:00001130\nHID_NAME=Tovu Keyboard\n");
    const auto descriptor = sim::KeyboardReportDescriptor();
    WriteText(hid / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    // These four files belong to the USB device, two folders above the HID one. Leaving them out
    // gives a device that has only its own uevent and descriptor to be identified by.
    if (onUsb) {
        WriteText(usb / "busnum", "1\n");
        WriteText(usb / "devnum", "14\n");
        WriteText(usb / "bcdDevice", "0105\n");
        WriteText(usb / "product", "Tovu Gaming Keyboard\n");
    }
    const auto node = hid / "hidraw/hidraw7";
    std::filesystem::create_directories(node);
    return node;
}

TEST(SysfsHidInfo, ReadsIdentityFromTheTree) {
    test::TempDir dir;
    const auto info = ReadSysfsHidInfo(MakeSysfs(dir.path()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->vendorId, kVendorId);
    EXPECT_EQ(info->productId, kKeyboardProductId);
    // bcdDevice is read as hex: the text "0105" becomes 0x0105, not 105.
    EXPECT_EQ(info->version, 0x0105);
    EXPECT_EQ(info->product, "Tovu Gaming Keyboard");
    // Bus number and device number joined: busnum 1 and devnum 14 give "1-14".
    EXPECT_EQ(info->busIdentity, "1-14");
    EXPECT_EQ(info->reportDescriptor, sim::KeyboardReportDescriptor());

    // A second folder is needed, since the USB files written above would still be found in the
    // first.
    test::TempDir bare;
    const auto notUsb = ReadSysfsHidInfo(MakeSysfs(bare.path(), false));
    ASSERT_TRUE(notUsb);
    // Without the USB files the name falls back to HID_NAME, the identity to the name of the HID
    // folder, and the bus number to -1.
    EXPECT_EQ(notUsb->product, "Tovu Keyboard");
    EXPECT_EQ(notUsb->busIdentity, "0003:3938:1130.0007");
    EXPECT_EQ(notUsb->busNumber, -1);

    EXPECT_FALSE(ReadSysfsHidInfo(dir / "nowhere/hidraw/hidraw0"));
}

// Gives the controller one end of a socket pair, fds[0], as its open node, while the test plays
// the device on fds[1]. The controller closes its end itself, so TearDown closes only the other.
class HidrawNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SOCK_SEQPACKET keeps message borders, so one write is one report, as on a hidraw node.
        // With SOCK_NONBLOCK a read that finds nothing returns at once instead of hanging the
        // test.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds), 0);
        QObject::connect(&controller, &HidController::DeviceChange, [this] { ++changes; });
        QObject::connect(&controller, &HidController::DeviceData,
                         [this](HidDevice*, quint8 id, const QByteArray& data) {
                             ids.push_back(id);
                             payloads.push_back(data);
                         });
    }
    void TearDown() override {
        if (fds[1] >= 0) ::close(fds[1]);
    }

    test::TempDir dir;
    HidrawController controller;
    int fds[2] = {-1, -1};
    int changes = 0;
    std::vector<int> ids;
    std::vector<QByteArray> payloads;
};

TEST_F(HidrawNodeTest, ReportsTravelThroughTheNode) {
    HidDevice* device = controller.AddNode(MakeSysfs(dir.path()), "/dev/hidraw7", fds[0]);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Info().usagePage, kKeyboardUsagePage);
    // The length counts the id byte: 1 + 63 data bytes.
    EXPECT_EQ(device->Info().inputReportLength, 64);
    EXPECT_TRUE(device->Info().outputValueReportIds.contains(9));
    EXPECT_EQ(device->Info().busIdentity, "1-14");

    std::uint8_t command[64] = {9, 1};
    ASSERT_EQ(device->WriteOutputReport(command), 64);
    std::uint8_t written[128];
    ASSERT_EQ(::read(fds[1], written, sizeof written), 64);
    EXPECT_EQ(written[0], 9);
    EXPECT_EQ(written[1], 1);

    std::uint8_t stale[64] = {9, 0x72};
    ASSERT_EQ(::write(fds[1], stale, sizeof stale), 64);
    // Gives the event loop time to deliver the report, so that the empty list below means
    // something.
    test::PumpFor(20);
    EXPECT_TRUE(ids.empty()) << "nobody holds the device: its reports are not read";
    // Checking out also discards what is queued on the node, so the stale report with 0x72 must
    // not show up later.
    ASSERT_EQ(controller.CheckOutByCallback([](HidDevice&) { return true; }), device);

    std::uint8_t answer[64] = {9, 1, 0, 0, 61};
    ASSERT_EQ(::write(fds[1], answer, sizeof answer), 64);
    ASSERT_TRUE(test::PumpUntil([&] { return !ids.empty(); }));
    ASSERT_EQ(ids.size(), 1u) << "what came before the check-out was dropped";
    EXPECT_EQ(ids[0], 9);
    ASSERT_EQ(payloads[0].size(), 63) << "the report id travels apart from the data";
    EXPECT_EQ(payloads[0][0], 1);

    std::uint8_t feature[8] = {16};
    EXPECT_FALSE(device->GetFeatureReport(feature)) << "a socket has no feature requests";

    ::close(fds[1]);
    // Marks the end as closed, or TearDown would close the same number twice.
    fds[1] = -1;
    ASSERT_TRUE(test::PumpUntil([&] { return changes == 1; }));
    // The device is still checked out, so the object outlives its node: it reports itself
    // unplugged and refuses writes until it is given back.
    EXPECT_FALSE(device->IsPluggedIn());
    EXPECT_EQ(device->WriteOutputReport(command), -1);
    controller.CheckIn(device);
}

TEST_F(HidrawNodeTest, NodeWithoutIdentityIsSkipped) {
    // The sysfs path does not exist, so AddNode returns null, yet it has taken over fds[0] and
    // must close it.
    EXPECT_EQ(controller.AddNode((dir / "missing/hidraw/hidraw3").string(), "/dev/hidraw3", fds[0]),
              nullptr);
    EXPECT_TRUE(controller.Devices().empty());
    // The node was closed: the peer sees the end.
    char byte;
    // A result of 0 is end of file. Were the other end still open, this non-blocking read would
    // return -1.
    EXPECT_EQ(::read(fds[1], &byte, 1), 0);
}

TEST_F(HidrawNodeTest, UdevRemovalTakesTheDeviceAway) {
    ASSERT_NE(controller.AddNode(MakeSysfs(dir.path()), "/dev/hidraw9", fds[0]), nullptr);
    // The node is found by the device path given to AddNode, here hidraw9, although the sysfs
    // folder is called hidraw7. The change is signalled within the call, so no pumping is needed.
    controller.RemoveNode("/dev/hidraw9");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(controller.Devices().empty()) << "held by nobody, so it is freed";
    char byte;
    EXPECT_EQ(::read(fds[1], &byte, 1), 0) << "and its node closed";
}

}  // namespace
}  // namespace vt::hid
