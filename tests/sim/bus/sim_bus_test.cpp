// The controller contract over the simulated bus: enumeration, claim and release, hot-plug,
// re-enumeration, string descriptors, input delivery and the misbehaviour switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"

namespace vt::sim {
namespace {

using test::PumpUntil;

// Counts the plug notices and logs the input reports in order of arrival. Both come through the
// event loop, so tests pump until the expected count is reached before they look at the results.
class SimBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QObject::connect(&bus, &hid::HidController::DeviceChange, [this] { ++changes; });
        QObject::connect(&bus, &hid::HidController::DeviceData,
                         [this](hid::HidDevice* device, quint8 id, const QByteArray& data) {
                             inputs.push_back({device, id, data});
                         });
    }
    // Checks out a device with this usage page, or gives null when there is none or it is already
    // held. The device stays held until CheckIn.
    hid::HidDevice* Claim(std::uint16_t usagePage) {
        return bus.CheckOutByCallback(
            [usagePage](hid::HidDevice& d) { return d.Info().usagePage == usagePage; });
    }

    struct Input {
        hid::HidDevice* device;
        quint8 id;
        QByteArray data;
    };
    SimBus bus;
    int changes = 0;
    std::vector<Input> inputs;
};

TEST_F(SimBusTest, KeyboardShowsTwoInterfacesOnOneBusIdentity) {
    auto keyboard = std::make_shared<SimKeyboard>();
    const int handle = PlugKeyboard(bus, keyboard);
    ASSERT_TRUE(PumpUntil([&] { return changes == 1; }));
    const auto devices = bus.Devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->Info().usagePage, hid::kKeyboardUsagePage);
    EXPECT_EQ(devices[1]->Info().usagePage, hid::kKeyboardBootUsagePage);
    EXPECT_EQ(devices[0]->Info().busIdentity, devices[1]->Info().busIdentity);
    EXPECT_EQ(devices[0]->Info().version, 0x0021);
    EXPECT_EQ(devices[0]->GetStringDescriptor(2), QStringLiteral("Tovu Gaming Keyboard"));
    // An index for which the device has no string gives an empty optional, not an empty text.
    EXPECT_FALSE(devices[0]->GetStringDescriptor(9));

    // The identity is copied and the list fetched again below, since re-enumeration replaces what
    // the bus reported before. The handle stays the same.
    const std::string before = devices[0]->Info().busIdentity;
    bus.Reenumerate(handle);
    ASSERT_TRUE(PumpUntil([&] { return changes == 2; }));
    EXPECT_NE(bus.Devices()[0]->Info().busIdentity, before);
}

TEST_F(SimBusTest, CheckedOutDeviceOutlivesItsUnplugUntilCheckedIn) {
    auto pad = std::make_shared<SimMousePad>();
    const int handle = PlugMousePad(bus, pad);
    ASSERT_TRUE(PumpUntil([&] { return changes == 1; }));
    hid::HidDevice* device = Claim(hid::kMousePadUsagePage);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsCheckedOut());
    EXPECT_EQ(Claim(hid::kMousePadUsagePage), nullptr) << "a held device is not offered again";

    bus.Unplug(handle);
    EXPECT_FALSE(device->IsPluggedIn()) << "gone at once, the notice follows";
    const std::uint8_t command[64] = {4, 1};
    // The write already fails between the unplug and its notice, so a caller can meet -1 before it
    // has heard of any change.
    EXPECT_EQ(device->WriteOutputReport(command), -1);
    ASSERT_TRUE(PumpUntil([&] { return changes == 2; }));
    EXPECT_TRUE(bus.Devices().empty());
    // The checkout is what kept the device alive after the unplug, so the pointer must not be used
    // after this.
    bus.CheckIn(device);
}

TEST_F(SimBusTest, CommandIsAnsweredByAnInputReport) {
    auto pad = std::make_shared<SimMousePad>();
    PlugMousePad(bus, pad);
    ASSERT_TRUE(PumpUntil([&] { return changes == 1; }));
    hid::HidDevice* device = Claim(hid::kMousePadUsagePage);
    // The answer's data leaves out the report id, which shifts everything by one: command[1], the
    // 3, comes back as data[0] and command[4], the 9, as data[3]. The bytes from memory start at
    // data[4].
    std::uint8_t command[64] = {4, 3, 0x00, 0xBE, 9};
    ASSERT_EQ(device->WriteOutputReport(command), 64);
    ASSERT_TRUE(PumpUntil([&] { return inputs.size() == 1; }));
    EXPECT_EQ(inputs[0].device, device);
    EXPECT_EQ(inputs[0].id, 4);
    ASSERT_EQ(inputs[0].data.size(), 63);
    EXPECT_EQ(inputs[0].data[0], 3);
    EXPECT_EQ(static_cast<std::uint8_t>(inputs[0].data[3]), 9);
    // QByteArray holds plain char, which may be signed; without the cast 0xFF would compare as -1.
    EXPECT_EQ(static_cast<std::uint8_t>(inputs[0].data[4]), 0xFF) << "blank memory";
}

TEST_F(SimBusTest, MisbehaviourSwitches) {
    auto pad = std::make_shared<SimMousePad>();
    PlugMousePad(bus, pad);
    ASSERT_TRUE(PumpUntil([&] { return changes == 1; }));
    hid::HidDevice* device = Claim(hid::kMousePadUsagePage);
    const std::uint8_t status[64] = {4, 1};

    // The switches are tried one after another on the same device, so each lasting one is cleared
    // before the next, or it would spoil the later steps.
    pad->Faults().rejectWrites = true;
    EXPECT_EQ(device->WriteOutputReport(status), -1);
    pad->Faults().rejectWrites = false;

    // This is a count that uses itself up: one reply is lost and the next write is answered again,
    // so it needs no clearing.
    pad->Faults().dropReplies = 1;
    device->WriteOutputReport(status);
    // A reply that must not come cannot be waited for, so the test pumps for a fixed time and then
    // checks that nothing arrived.
    test::PumpFor(20);
    EXPECT_TRUE(inputs.empty());

    pad->Faults().wrongEcho = true;
    device->WriteOutputReport(status);
    ASSERT_TRUE(PumpUntil([&] { return inputs.size() == 1; }));
    EXPECT_NE(inputs[0].data[0], 1);
    pad->Faults().wrongEcho = false;

    // Counting starts here, not at the earlier writes. The first transfer is answered as usual;
    // the second still returns 64, but the device is gone when the call returns, so a full count
    // does not prove that an answer will follow.
    pad->Faults().unplugAfterTransfers = 2;
    EXPECT_EQ(device->WriteOutputReport(status), 64);
    // The first answer has to arrive before the second write, because the unplug takes any unsent
    // answer with it.
    ASSERT_TRUE(PumpUntil([&] { return inputs.size() == 2; }));
    EXPECT_TRUE(device->IsPluggedIn());
    EXPECT_EQ(device->WriteOutputReport(status), 64);
    EXPECT_FALSE(device->IsPluggedIn());
    test::PumpFor(20);
    EXPECT_EQ(inputs.size(), 2u) << "the answer of the last transfer never left the device";
    bus.CheckIn(device);
}

TEST_F(SimBusTest, MemorySurvivesInTheStateFolder) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("VT_TEST_TMP") ? std::getenv("VT_TEST_TMP") : "/tmp") /
        "sim-state-test";
    // The folder name is fixed, so leftovers of a run that stopped early must go first or the
    // keyboard would start from them.
    std::filesystem::remove_all(folder);
    {
        auto keyboard = std::make_shared<SimKeyboard>(folder);
        keyboard->ChangeSettingsOnDevice([](std::span<std::uint8_t> header) { header[5] = 3; });
        EXPECT_EQ(keyboard->Memory()[5], 3);
    }
    // The first keyboard has been destroyed by now, so the 3 must come from the folder; it is
    // loaded into both the stored memory and the live header.
    SimKeyboard again(folder);
    EXPECT_EQ(again.Memory()[5], 3);
    EXPECT_EQ(again.LiveHeader()[5], 3);
    std::filesystem::remove_all(folder);
}

TEST(SimSetupFaults, APlanSetsTheSwitchesOfTheChosenDevicesAndChurnsThem) {
    std::string error;
    // Entries are separated by commas, each a device, a colon and a switch, with a number after an
    // equals sign where the switch takes one.
    const auto plan = ParseSimFaultPlan(
        "keyboard:churn=20,keyboard:reset-on-resume,mousepad:reject-writes,mousepad:unplug-after=3",
        error);
    ASSERT_TRUE(plan) << error;
    SimSetup setup(true, true, {});
    setup.ApplyFaults(*plan);
    EXPECT_TRUE(setup.MousePad()->Faults().rejectWrites);
    EXPECT_EQ(setup.MousePad()->Faults().unplugAfterTransfers, 3);
    EXPECT_FALSE(setup.Keyboard()->Faults().rejectWrites);

    // A resume clears what the keyboard shows, not what it keeps; the pad has no such fault.
    const auto zero = [](std::span<const std::uint8_t> bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
    };
    // A real copy, because a span over the keyboard's memory would be compared with itself after
    // the resume.
    const std::vector<std::uint8_t> kept(setup.Keyboard()->Memory().begin(),
                                         setup.Keyboard()->Memory().end());
    setup.Resume();
    EXPECT_TRUE(zero(setup.Keyboard()->LiveHeader()));
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), setup.Keyboard()->Memory().begin()));
    EXPECT_FALSE(zero(setup.MousePad()->LiveSettings()));

    const int keyboard = setup.KeyboardHandle();
    ASSERT_TRUE(setup.Bus().IsPlugged(keyboard));
    // Churn runs from the event loop, so the keyboard is still plugged until pumping starts. It
    // then leaves and returns under the same handle, while the pad stays.
    EXPECT_TRUE(PumpUntil([&] { return !setup.Bus().IsPlugged(keyboard); }));
    EXPECT_TRUE(PumpUntil([&] { return setup.Bus().IsPlugged(keyboard); }));
    EXPECT_TRUE(setup.Bus().IsPlugged(setup.MousePadHandle()));
}

}  // namespace
}  // namespace vt::sim
