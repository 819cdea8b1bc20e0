#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/hid_link.h"
#include "firmware/progress_recorder.h"
#include "firmware/qt_app.h"
#include "firmware/test_image.h"
#include "sim/bootloader/bus_keyboard_bootloader.h"
#include "sim/bootloader/bus_mouse_pad_bootloader.h"
#include "sim/bus/sim_bus.h"
#include "sim/keyboard/sim_keyboard.h"

namespace vt::firmware {
namespace {

// Whole updates on the program's simulated bus, the way --simulate runs them.
class SimBusUpdate : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }

    hid::HidDevice* Find(std::uint16_t vendorId, std::uint16_t usagePage) {
        for (hid::HidDevice* device : bus.Devices())
            if (device->Info().vendorId == vendorId && device->Info().usagePage == usagePage)
                return device;
        return nullptr;
    }

    template <typename Engine>
    void Route(HidBootloaderLink& link, Engine& engine) {
        QObject::connect(&bus, &hid::HidController::DeviceData,
                         [&](hid::HidDevice* device, quint8 reportId, const QByteArray& data) {
                             if (!link.IsBootloaderDevice(device)) return;
                             engine.OnInputReport(
                                 reportId,
                                 std::span(reinterpret_cast<const std::uint8_t*>(data.data()),
                                           static_cast<std::size_t>(data.size())));
                         });
        QObject::connect(&bus, &hid::HidController::DeviceChange,
                         [&] { engine.OnHidDeviceChange(); });
    }

    vt::sim::SimBus bus;
    test::ProgressRecorder progress;
};

TEST_F(SimBusUpdate, KeyboardThroughItsSecondInterface) {
    auto keyboard = std::make_shared<vt::sim::SimKeyboard>();
    auto bootloader = std::make_shared<simbus::BusKeyboardBootloader>(*keyboard);
    bus.Plug({keyboard, bootloader});
    const std::string busBefore = Find(0x3938, 0xFF19)->Info().busIdentity;
    HidBootloaderLink link(
        bus, [&] { return Find(0x3938, 0xFF19); }, [] { return false; });
    BootloaderKind1 engine(link, progress);
    Route(link, engine);
    const auto image = test::PatternImage(17);

    engine.UpdateFirmwareKind1(*image);
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_TRUE(std::equal(image->begin() + 0x8000, image->begin() + 0xF000,
                           bootloader->Core().Flash().begin() + 0x8000));
    ASSERT_NE(Find(0x3938, 0xFF19), nullptr);
    EXPECT_NE(Find(0x3938, 0xFF19)->Info().busIdentity, busBefore);
}

TEST_F(SimBusUpdate, MousePadThroughItsBootloaderDevice) {
    auto pad = std::make_shared<simbus::BusMousePadWithBootloader>(bus);
    pad->Plug(pad);
    HidBootloaderLink link(
        bus, [&] { return Find(0x3938, 0xFF32); }, [] { return false; });
    BootloaderKind2 engine(link, progress);
    Route(link, engine);
    auto image = test::PatternImage(19);
    std::fill(image->begin(), image->begin() + 0xC000, 0xFF);
    std::fill(image->begin() + 0xF800, image->end(), 0xFF);

    engine.UpdateFirmwareKind2(*image);
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_TRUE(std::equal(image->begin() + 0xC000, image->begin() + 0xF800,
                           pad->Bootloader().Core().FlashBytes().begin()));
    EXPECT_NE(Find(0x3938, 0xFF32), nullptr);
    EXPECT_EQ(Find(0x062A, 0xFF32), nullptr);
}

}  // namespace
}  // namespace vt::firmware
