/*
 * Runs a whole firmware update for each of two bootloader kinds, from the engine through the link
 * and the HID controller to a simulated device and back. Each test builds the virtual clock first,
 * then the model, the controller, the link, the recorder and the engine, since each later object
 * refers to earlier ones. Route must connect the controller's signals before the update starts, or
 * the engine would get no replies. The results are then read from the recorded rows, the model's
 * flash and the link's hold on the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/hid_link.h"
#include "model_controller.h"
#include "platform/hid/usb_ids.h"
#include "progress_recorder.h"
#include "sim/bootloader/sim_keyboard_bootloader.h"
#include "sim/bootloader/sim_mousepad_bootloader.h"
#include "support/qt_app.h"
#include "test_image.h"

namespace vt::firmware {
namespace {

// Whole updates through the HID controller and Qt's event loop, with the registry's routing:
// input reports of the held bootloader device and every device change go to the engine.
template <typename Engine>
void Route(test::ModelController& controller, HidBootloaderLink& link, Engine& engine) {
    // The lambdas keep references to link and engine, so both must be alive whenever the
    // controller emits a signal.
    QObject::connect(&controller, &hid::HidController::DeviceData,
                     [&](hid::HidDevice* device, quint8 reportId, const QByteArray& data) {
                         // Reports from a device the link doesn't hold are dropped, so they can't
                         // be taken for a bootloader reply.
                         if (!link.IsBootloaderDevice(device)) return;
                         // The span borrows the bytes of data and is valid only during this call.
                         engine.OnInputReport(
                             reportId, std::span(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                 static_cast<std::size_t>(data.size())));
                     });
    QObject::connect(&controller, &hid::HidController::DeviceChange,
                     [&] { engine.OnHidDeviceChange(); });
}

class HidLink : public ::testing::Test {
  protected:
    // Timers and queued calls need an application object, so it must exist before a controller is
    // built.
    static void SetUpTestSuite() { vt::test::EnsureCoreApplication(); }
};

TEST_F(HidLink, Kind1UpdateThroughTheController) {
    sim::VirtualClock scheduler;
    sim::SimKeyboardOptions options;
    options.reenumerateDelayMs = 50;
    sim::KeyboardBootloaderModel keyboard(scheduler, options);
    test::ModelController controller(scheduler, keyboard);
    HidBootloaderLink link(
        controller, [&] { return controller.FindByUsagePage(hid::kKeyboardUsagePage); },
        [] { return false; });
    test::ProgressRecorder progress;
    BootloaderKind1 engine(link, progress);
    Route(controller, link, engine);
    const auto image = test::PatternImage(11);

    // The checks follow directly, so the call must return only after the update has ended, while
    // the event loop keeps the model running.
    engine.UpdateFirmwareKind1(*image);
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    // Only 0x8000 up to but not including 0xF000 is compared, at the same offsets in image and
    // flash.
    EXPECT_TRUE(std::equal(image->begin() + 0x8000, image->begin() + 0xF000,
                           keyboard.Flash().begin() + 0x8000));
    EXPECT_FALSE(link.HoldsBootloader());
    // back, and free again
    EXPECT_NE(controller.FindByUsagePage(hid::kKeyboardBootUsagePage), nullptr);
}

TEST_F(HidLink, Kind2UpdateThroughTheController) {
    sim::VirtualClock scheduler;
    sim::SimMousePadOptions options;
    options.bootloaderDelayMs = 50;
    options.reenumerateDelayMs = 50;
    sim::MousePadBootloaderModel pad(scheduler, options);
    test::ModelController controller(scheduler, pad);
    HidBootloaderLink link(
        controller, [&] { return controller.FindByUsagePage(hid::kMousePadUsagePage); },
        [] { return false; });
    test::ProgressRecorder progress;
    BootloaderKind2 engine(link, progress);
    Route(controller, link, engine);
    auto image = test::PatternImage(13);
    // Everything outside 0xC000..0xF7FF becomes 0xFF, which leaves the pattern only in the range
    // compared below.
    std::fill(image->begin(), image->begin() + 0xC000, 0xFF);
    std::fill(image->begin() + 0xF800, image->end(), 0xFF);

    engine.UpdateFirmwareKind2(*image);
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    // The pad's flash array starts at image address 0xC000, so image byte 0xC020 is expected at
    // index 0x20.
    EXPECT_TRUE(std::equal(image->begin() + 0xC000, image->begin() + 0xF800, pad.Flash().begin()));
    EXPECT_FALSE(link.HoldsBootloader());
    EXPECT_EQ(pad.CurrentMode(), sim::MousePadBootloaderModel::Mode::kPad);
}

}  // namespace
}  // namespace vt::firmware
