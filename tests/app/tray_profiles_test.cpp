// The tray menu's profile items on the simulated devices: each present device's five profiles,
// the current one marked, and a click that switches the device as a bound game does.

#include <QAction>
#include <QMenu>

#include "app/simulated_app.h"
#include "app/tray_controller.h"
#include "device/keyboard/keyboard_device.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"

namespace vt {
namespace {

using test::WaitFor;

class TrayProfilesTest : public test::SimulatedApp {
  protected:
    QAction* Item(int device, int profile) {
        return app_->Tray().Menu()->findChild<QAction*>(
            QStringLiteral("profile-%1-%2").arg(device).arg(profile));
    }
    // The marked items of `device`.
    std::vector<int> Marked(int device) {
        std::vector<int> marked;
        for (int p = 0; p < Device::kProfileCount; ++p)
            if (Item(device, p) && Item(device, p)->isChecked()) marked.push_back(p);
        return marked;
    }
};

TEST_F(TrayProfilesTest, TheItemsListThePresentDevicesAndSwitchThem) {
    Start(true, true);
    app_->Tray().RefreshProfileItems();
    const struct {
        int device;
        int profile;
    } switches[] = {{0, 2}, {1, 4}, {0, 0}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.device * 10 + s.profile);
        ASSERT_NE(Item(s.device, s.profile), nullptr);
        Item(s.device, s.profile)->trigger();
        Device& device = *Registry().DeviceAt(s.device);
        ASSERT_TRUE(WaitFor([&] { return device.ActiveProfile() == s.profile; }));
        EXPECT_TRUE(WaitFor([&] { return Marked(s.device) == std::vector<int>{s.profile}; }));
    }
    // The switch reached the keyboard: it keeps what profile 1 holds.
    auto& keyboard = static_cast<KeyboardDevice&>(*Registry().DeviceAt(0));
    const auto& header = keyboard.Profile(0).header;
    EXPECT_TRUE(std::equal(header.begin(), header.end(), Sim().Keyboard()->Memory().begin()));

    // A device that leaves takes its items with it.
    Sim().Bus().Unplug(Sim().MousePadHandle());
    ASSERT_TRUE(WaitFor([&] { return !Registry().IsDevicePresent(true, 1); }));
    EXPECT_TRUE(WaitFor([&] { return Item(1, 0) == nullptr; }));
    EXPECT_NE(Item(0, 0), nullptr);
}

}  // namespace
}  // namespace vt
