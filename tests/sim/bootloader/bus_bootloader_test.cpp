/*
 * Runs complete firmware updates against simulated devices and checks the progress rows, the flash
 * contents and how the device looks on the bus afterwards. Each test builds a link whose lookup
 * finds the device in its normal mode, gives the link to an engine, and connects the bus signals
 * to both before the update call. Results are read as soon as that call returns, with no event
 * pumping in the tests. The last test checks version numbers instead of flash, and that a second
 * setup on the same folder reads them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/hid_link.h"
#include "firmware/progress_recorder.h"
#include "firmware/test_image.h"
#include "platform/hid/usb_ids.h"
#include "sim/bootloader/bus_keyboard_bootloader.h"
#include "sim/bootloader/bus_mouse_pad_bootloader.h"
#include "sim/bootloader/flash_version.h"
#include "sim/bus/sim_bus.h"
#include "sim/bus/sim_setup.h"
#include "sim/keyboard/sim_keyboard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace vt::firmware {
namespace {

hid::HidDevice* FindDevice(hid::HidController& bus, std::uint16_t vendorId,
                           std::uint16_t usagePage) {
    // Both ids must match, because the pad's bootloader is looked up with the pad's own usage page
    // and differs from it only by vendor id.
    for (hid::HidDevice* device : bus.Devices())
        if (device->Info().vendorId == vendorId && device->Info().usagePage == usagePage)
            return device;
    return nullptr;
}

// Hands the bus's input reports from the engine's bootloader and its plug changes to the engine.
template <typename Engine>
void RouteToEngine(hid::HidController& bus, HidBootloaderLink& link, Engine& engine) {
    // The connections have no receiver object, so they last as long as the bus; link and engine
    // are held by reference and must be alive whenever it emits.
    QObject::connect(&bus, &hid::HidController::DeviceData,
                     [&](hid::HidDevice* device, quint8 reportId, const QByteArray& data) {
                         // The last test routes two engines on one bus, so each handler also sees
                         // the other device's reports and must drop them here.
                         if (!link.IsBootloaderDevice(device)) return;
                         // The span views the signal's bytes without copying them, so it is good
                         // only during this call.
                         engine.OnInputReport(
                             reportId, std::span(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                 static_cast<std::size_t>(data.size())));
                     });
    QObject::connect(&bus, &hid::HidController::DeviceChange, [&] { engine.OnHidDeviceChange(); });
}

// Whole updates on the program's simulated bus, the way --simulate runs them.
class SimBusUpdate : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { vt::test::EnsureCoreApplication(); }

    hid::HidDevice* Find(std::uint16_t vendorId, std::uint16_t usagePage) {
        return FindDevice(bus, vendorId, usagePage);
    }

    template <typename Engine>
    void Route(HidBootloaderLink& link, Engine& engine) {
        RouteToEngine(bus, link, engine);
    }

    vt::sim::SimBus bus;
    test::ProgressRecorder progress;
};

TEST_F(SimBusUpdate, KeyboardThroughItsSecondInterface) {
    auto keyboard = std::make_shared<vt::sim::SimKeyboard>();
    auto bootloader = std::make_shared<simbus::BusKeyboardBootloader>(*keyboard);
    bus.Plug({keyboard, bootloader});
    // Kept as a string, not as a device pointer, because the restart takes the interface off the
    // bus and brings it back under a new identity.
    const std::string busBefore = Find(hid::kVendorId, hid::kKeyboardUsagePage)->Info().busIdentity;
    HidBootloaderLink link(
        bus, [&] { return Find(hid::kVendorId, hid::kKeyboardUsagePage); }, [] { return false; });
    BootloaderKind1 engine(link, progress);
    Route(link, engine);
    const auto image = test::PatternImage(17);

    engine.UpdateFirmwareKind1(*image);
    // The whole vector is compared, so a missing, repeated or misplaced row fails too.
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    // Flash and image use the same offsets here; only the 0x7000 bytes from 0x8000 up to 0xF000
    // are compared.
    EXPECT_TRUE(std::equal(image->begin() + 0x8000, image->begin() + 0xF000,
                           bootloader->Core().Flash().begin() + 0x8000));
    ASSERT_NE(Find(hid::kVendorId, hid::kKeyboardUsagePage), nullptr);
    EXPECT_NE(Find(hid::kVendorId, hid::kKeyboardUsagePage)->Info().busIdentity, busBefore);
}

TEST_F(SimBusUpdate, MousePadThroughItsBootloaderDevice) {
    auto pad = std::make_shared<simbus::BusMousePadWithBootloader>(bus);
    pad->Plug(pad);
    HidBootloaderLink link(
        bus, [&] { return Find(hid::kVendorId, hid::kMousePadUsagePage); }, [] { return false; });
    BootloaderKind2 engine(link, progress);
    Route(link, engine);
    auto image = test::PatternImage(19);
    // Pattern bytes stay only from 0xC000 up to 0xF800, the same 0x3800 bytes that are compared
    // after the update.
    std::fill(image->begin(), image->begin() + 0xC000, 0xFF);
    std::fill(image->begin() + 0xF800, image->end(), 0xFF);

    engine.UpdateFirmwareKind2(*image);
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    // The pad's flash bytes start at index 0, so image byte 0xC000 is matched with flash byte 0.
    EXPECT_TRUE(std::equal(image->begin() + 0xC000, image->begin() + 0xF800,
                           pad->Bootloader().Core().FlashBytes().begin()));
    EXPECT_NE(Find(hid::kVendorId, hid::kMousePadUsagePage), nullptr);
    EXPECT_EQ(Find(hid::kPadBootVendorId, hid::kMousePadUsagePage), nullptr);
}

// The --simulate bus: both devices come back with the version of the image written, and keep it
// in the state folder for the next run.
TEST(SimSetupUpdate, DevicesComeBackWithTheNewVersionAndKeepIt) {
    vt::test::EnsureCoreApplication();
    vt::test::TempDir state;
    test::ProgressRecorder progress;
    {
        // This setup lives in an inner scope so that it is gone before the second one opens the
        // same state folder.
        vt::sim::SimSetup setup(true, true, state.path());
        auto& bus = setup.Bus();
        const auto find = [&](std::uint16_t usagePage) {
            return FindDevice(bus, hid::kVendorId, usagePage);
        };
        const auto route = [&](HidBootloaderLink& link, auto& engine) {
            RouteToEngine(bus, link, engine);
        };

        HidBootloaderLink keyboardLink(
            bus, [&] { return find(hid::kKeyboardUsagePage); }, [] { return false; });
        BootloaderKind1 keyboardEngine(keyboardLink, progress);
        route(keyboardLink, keyboardEngine);
        keyboardEngine.UpdateFirmwareKind1(*test::KeyboardImage());
        ASSERT_NE(find(hid::kKeyboardUsagePage), nullptr);
        EXPECT_EQ(find(hid::kKeyboardUsagePage)->Info().version, test::kTestVersion);

        HidBootloaderLink padLink(
            bus, [&] { return find(hid::kMousePadUsagePage); }, [] { return false; });
        BootloaderKind2 padEngine(padLink, progress);
        route(padLink, padEngine);
        // The version lies high byte first: 0x01 followed by 0x40 comes back as 0x0140.
        auto image = test::PatternImage(23);
        (*image)[sim::kMousePadVersionAddress] = 0x01;
        (*image)[sim::kMousePadVersionAddress + 1] = 0x40;
        padEngine.UpdateFirmwareKind2(*image);
        ASSERT_NE(find(hid::kMousePadUsagePage), nullptr);
        EXPECT_EQ(find(hid::kMousePadUsagePage)->Info().version, 0x0140);
    }
    // No update runs on this setup, so the versions it reports can come only from the state
    // folder.
    vt::sim::SimSetup again(true, true, state.path());
    EXPECT_EQ(again.Keyboard()->FirmwareVersion(), test::kTestVersion);
    EXPECT_EQ(again.MousePad()->FirmwareVersion(), 0x0140);
}

}  // namespace
}  // namespace vt::firmware
