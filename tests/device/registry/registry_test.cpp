// Hot-plug and selection through the registry, against the simulated bus, with a host that
// records what the windows would be asked to do.

#include "device/registry/device_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_descriptor.h"
#include "device/mousepad/mouse_pad_descriptor.h"
#include "device/registry/device_version.h"
#include "device/registry/hid_setup.h"
#include "platform/atomic_file.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using test::PumpUntil;

// Drives the device registry through plugging, selection, input reports and start-up, using
// simulated devices in place of hardware. The recording host stands in for the windows and notes
// what the registry asks of it, while the counting listener notes the events passed on. The
// fixture ties both to a simulated bus, and its plug and unplug helpers pump events until the
// listener has seen a change, so a test can check results straight after them. Later tests build
// their own registry to cover virtual devices and the choice of controller, and the last one
// checks version formatting.
class RecordingHost : public NullRegistryHost {
  public:
    bool IsStarted() override { return started; }
    bool ShowAtFirstDetection() override { return showAtFirst; }
    void ClearShowAtFirstDetection() override { showAtFirst = false; }
    void SetTrayIconVisible(bool visible) override { trayVisible = visible; }
    void ShowMainWindow(bool show, bool force) override {
        // Both arguments end up in one string, so a test can compare the order and the kind of
        // calls at once, as in "show force".
        windowCalls.push_back(std::string(show ? "show" : "keep") + (force ? " force" : ""));
    }
    void CloseMainWindow() override { windowCalls.push_back("close"); }
    bool MainWindowInForeground() override { return foreground; }
    void ShowMessage(const QString& caption, const QString& text) override {
        // Caption and text are joined by a bar so that one comparison covers both.
        messages.push_back((caption + "|" + text).toStdString());
    }
    // Returns the row number instead of a text, which lets a test see which rows a message was
    // built from.
    QString LangText(int row) override { return QString("row%1").arg(row); }
    void RunUpdateCheck() override { ++updateChecks; }

    // While this is false the registry has to leave device events alone.
    bool started = true;
    // Starts out true and is cleared through the registry's own call, so a test can tell that the
    // first detection was used up.
    bool showAtFirst = true;
    bool trayVisible = false;
    bool foreground = false;
    int updateChecks = 0;
    std::vector<std::string> windowCalls;
    std::vector<std::string> messages;
};

class CountingListener : public HidEventListener {
  public:
    // The fixture's helpers wait for this count to rise, so it serves as the sign that a change
    // was handled.
    void OnHidDeviceChange() override { ++changes; }
    void OnHidInputReport(hid::HidDevice*, std::uint8_t, const std::uint8_t*,
                          std::uint16_t) override {
        ++reports;
    }
    void OnDevicePresenceChange(int index) override {
        told.push_back("presence " + std::to_string(index));
    }
    void OnProfileSwitch(int index) override { told.push_back("profile " + std::to_string(index)); }
    int changes = 0;
    int reports = 0;
    // Presence changes and profile switches share one list, which keeps their order relative to
    // each other.
    std::vector<std::string> told;
};

// The host, listener and bus are declared before the registry that is given their addresses or
// references. Members are destroyed in reverse order, so the registry goes first and they outlive
// it.
class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() : registry(host, &bus) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // is only recorded here.
        EXPECT_TRUE(registry.CreateDevices());
        registry.AddHidListener(&listener);
    }
    // The runtime state is shared by the whole process and is put back so that one test does not
    // affect the next.
    ~RegistryTest() override { Runtime() = DeviceRuntime{}; }

    // Plugs and waits until the registry has handled the change.
    int Plug(bool keyboard) {
        // The count is taken before plugging; taken afterwards, it might already include the
        // change being waited for.
        const int before = listener.changes;
        const int handle =
            keyboard ? sim::PlugKeyboard(bus, simKeyboard) : sim::PlugMousePad(bus, simPad);
        EXPECT_TRUE(PumpUntil([&] { return listener.changes > before; }));
        return handle;
    }
    void Unplug(int handle) {
        const int before = listener.changes;
        bus.Unplug(handle);
        EXPECT_TRUE(PumpUntil([&] { return listener.changes > before; }));
    }

    RecordingHost host;
    CountingListener listener;
    sim::SimBus bus;
    DeviceRegistry registry;
    // The simulated devices exist before they are plugged in, so a test can set them up first and
    // look into them later.
    std::shared_ptr<sim::SimKeyboard> simKeyboard = std::make_shared<sim::SimKeyboard>();
    std::shared_ptr<sim::SimMousePad> simPad = std::make_shared<sim::SimMousePad>();
};

TEST_F(RegistryTest, TableOrderAndLookups) {
    EXPECT_EQ(registry.DeviceCount(), 2);
    EXPECT_EQ(&registry.DeviceAt(0)->Descriptor(), &kKeyboardDescriptor);
    EXPECT_EQ(&registry.DeviceAt(1)->Descriptor(), &kMousePadDescriptor);
    // An index outside the table gives null on either side, and the presence queries below answer
    // false for it.
    EXPECT_EQ(registry.DeviceAt(2), nullptr);
    EXPECT_EQ(registry.DeviceAt(-1), nullptr);
    // The first entry is current even while no device is attached.
    EXPECT_EQ(registry.CurrentDevice(), registry.DeviceAt(0));
    EXPECT_FALSE(registry.IsDevicePresent(false, -1));
    EXPECT_FALSE(registry.IsDevicePresent(false, 5));
    EXPECT_FALSE(registry.AnyDevicePresent(false));
    EXPECT_FALSE(registry.SelectDevice(1, false, false)) << "nothing present";
}

TEST_F(RegistryTest, HotPlugWalkthrough) {
    registry.HidCtrlDeviceChange();  // the first scan at start: nothing there
    EXPECT_FALSE(host.trayVisible);
    EXPECT_EQ(host.windowCalls, std::vector<std::string>{"close"});

    const int keyboardHandle = Plug(true);
    EXPECT_TRUE(host.trayVisible);
    EXPECT_TRUE(registry.DeviceAt(0)->IsOpen());
    EXPECT_EQ(registry.CurrentIndex(), 0);
    EXPECT_EQ(host.windowCalls.back(), "show force") << "the first device opens the window";
    EXPECT_FALSE(host.showAtFirst);
    EXPECT_GE(simKeyboard->LastKeepAlive(), 0);
    EXPECT_EQ(host.updateChecks, 1);

    const int padHandle = Plug(false);
    EXPECT_TRUE(registry.DeviceAt(1)->IsOpen());
    EXPECT_EQ(registry.CurrentIndex(), 0) << "a second device does not switch";
    // The two calls are the "close" of the empty scan and the "show force" of the first device.
    EXPECT_EQ(host.windowCalls.size(), 2u) << "nor open the window";

    EXPECT_TRUE(registry.SelectNextDevice());
    EXPECT_EQ(registry.CurrentIndex(), 1);
    EXPECT_TRUE(registry.SelectNextDevice());
    EXPECT_EQ(registry.CurrentIndex(), 0) << "wraps";
    // Going back from index 0 wraps round to the last device.
    EXPECT_TRUE(registry.SelectPreviousDevice());
    EXPECT_EQ(registry.CurrentIndex(), 1);

    // The pad is the current device at this point, so its removal forces a new choice.
    Unplug(padHandle);
    EXPECT_EQ(registry.CurrentIndex(), 0) << "the other device becomes current";
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(registry.SelectNextDevice()) << "one device: selected again";
    EXPECT_EQ(registry.CurrentIndex(), 0);

    Unplug(keyboardHandle);
    EXPECT_FALSE(host.trayVisible);
    EXPECT_EQ(host.windowCalls.back(), "close");
    EXPECT_FALSE(registry.AnyDeviceAttached());
}

TEST_F(RegistryTest, ListenersAreToldOfPresenceAndOfProfileSwitches) {
    const int keyboardHandle = Plug(true);
    Device& keyboard = *registry.DeviceAt(0);
    // Two steps on, wrapped by the profile count, so that the target is not the profile already
    // selected.
    const int other = (keyboard.CurrentProfile() + 2) % Device::kProfileCount;
    keyboard.SelectProfile(other);
    keyboard.SelectProfile(other);  // already current: no switch
    Plug(false);
    Unplug(keyboardHandle);
    // The listener gets only an index, so arrival and removal of the keyboard read the same. The
    // second selection of the same profile adds nothing.
    EXPECT_EQ(listener.told,
              (std::vector<std::string>{"presence 0", "profile 0", "presence 1", "presence 0"}));
}

TEST_F(RegistryTest, EventsBeforeStartAreIgnored) {
    host.started = false;
    sim::PlugKeyboard(bus, simKeyboard);
    // Nothing is supposed to happen, so there is no condition to wait for and a fixed time has to
    // pass instead.
    test::PumpFor(30);
    EXPECT_FALSE(registry.DeviceAt(0)->IsOpen());
    host.started = true;
    registry.HidCtrlDeviceChange();  // the scan at the end of start-up catches up
    EXPECT_TRUE(registry.DeviceAt(0)->IsOpen());
}

TEST_F(RegistryTest, InputReportsGoToTheirOwnerAndThenToTheBootloaders) {
    Plug(true);
    Plug(false);
    // Both devices start from the same marker, so whichever takes the report shows it by a new
    // value.
    registry.DeviceAt(0)->SetLastResponse(-1);
    registry.DeviceAt(1)->SetLastResponse(-1);
    const int before = listener.reports;
    simPad->ChangeSettingsOnDevice([](std::span<std::uint8_t> s) { s[0] = 3; });
    ASSERT_TRUE(PumpUntil([&] { return listener.reports > before; }));
    // Checked without further pumping: once the listener has the report, its owner must have
    // handled it already.
    EXPECT_EQ(registry.DeviceAt(1)->LastResponse(), 1);
    EXPECT_EQ(registry.DeviceAt(0)->LastResponse(), -1) << "the keyboard never took it";
}

TEST_F(RegistryTest, UnsupportedFirmwareIsListedButSilent) {
    simKeyboard->SetFirmwareVersion(0x0001);
    // The message is expected with the main window in front, so the host is made to say that it
    // is.
    host.foreground = true;
    Plug(true);
    Device* keyboard = registry.DeviceAt(0);
    EXPECT_TRUE(keyboard->IsOpen());
    EXPECT_FALSE(registry.IsDeviceUsable(0));
    ASSERT_EQ(host.messages.size(), 1u);
    // Version 0x0001 reads as 0.01, just below the supported range the message names. The caption
    // comes from row 126 and the text from row 226.
    EXPECT_EQ(host.messages[0], "row126|row226: 0.02 - 0.99");

    // The callback changes nothing, but the device still sends an input report, which is all this
    // check needs.
    simKeyboard->ChangeSettingsOnDevice([](std::span<std::uint8_t>) {});
    ASSERT_TRUE(PumpUntil([&] { return listener.reports > 0; }));
    // The report did reach the listener, so the registry withheld it from this device alone.
    EXPECT_EQ(keyboard->LastResponse(), -1) << "no input reports for an unusable device";
}

TEST(RegistryDemo, VirtualDevicesWithoutAController) {
    RecordingHost host;
    DeviceRegistry registry(host, nullptr);
    ASSERT_TRUE(registry.CreateDevices(true));
    EXPECT_TRUE(registry.AnyDevicePresent(false));
    registry.HidCtrlDeviceChange();
    EXPECT_TRUE(registry.AnyDevicePresent(true));
    // Virtual devices count as present and can be selected, but they are not attached hardware.
    EXPECT_FALSE(registry.AnyDeviceAttached());
    EXPECT_TRUE(host.trayVisible);
    EXPECT_TRUE(registry.SelectDevice(1, false, true));
    EXPECT_TRUE(host.messages.empty());
}

TEST(HidSetup, ChoosesTheControllerOfTheRun) {
    test::TempDir dir;
    {
        HidOptions options;
        options.simulateKeyboard = true;
        options.traceFile = dir / "trace.txt";
        HidSetup simulated(options);
        ASSERT_NE(simulated.Controller(), nullptr);
        NullRegistryHost host;
        DeviceRegistry registry(host, simulated.Controller());
        ASSERT_TRUE(registry.CreateDevices());
        // Nothing is plugged by hand here; the setup provides the keyboard, and the registry has
        // to find and open it.
        ASSERT_TRUE(PumpUntil([&] { return registry.DeviceAt(0)->IsOpen(); }));
        EXPECT_FALSE(registry.DeviceAt(1)->IsOpen()) << "only the keyboard was chosen";
    }
    // Read only after the block above has ended, when the setup that was given the trace file is
    // destroyed.
    const auto trace = ReadFileBytes(dir / "trace.txt");
    ASSERT_TRUE(trace);
    const auto lines = test::ParseTrace(std::string(trace->begin(), trace->end()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].device, "keyboard");

    HidOptions demo;
    demo.demo = true;
    // A demo run gets no controller, the same null that the virtual devices above work with.
    EXPECT_EQ(HidSetup(demo).Controller(), nullptr);
    // The real backend lists whatever hidraw nodes this machine lets it open.
    HidSetup real(HidOptions{});
    ASSERT_NE(real.Controller(), nullptr);
    // The list may be empty and differs between machines, so only a property of each listed device
    // is checked.
    for (hid::HidDevice* device : real.Controller()->Devices()) EXPECT_TRUE(device->IsPluggedIn());
}

TEST(DeviceVersion, Format) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0102, "1.02"}, {0x0002, "0.02"}, {0x0099, "0.99"}, {0x1234, "12.34"}, {0xABCD, "AB.CD"}};
    // The high byte is the major part without a leading zero, the low byte the minor part with two
    // digits. Both are written in hexadecimal, so 0x1234 gives 12.34 and 0xABCD gives AB.CD.
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatDeviceVersion(value), text);
}

}  // namespace
}  // namespace vt
