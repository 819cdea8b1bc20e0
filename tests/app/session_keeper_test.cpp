// Sleep and resume on the simulated devices, with python3-dbusmock's login manager and screen
// saver on private buses standing in for the desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/light_sync_file.h"
#include "app/session_keeper.h"
#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_record.h"
#include "device/mousepad/mouse_pad_device.h"
#include "platform/atomic_file.h"
#include "support/private_desktop_bus.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Long enough for a loaded machine under the sanitizers; the events themselves end the waits.
constexpr int kEventMs = 60000;

// Every file of `folder`, by name.
std::map<std::string, std::vector<std::uint8_t>> Files(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path(), 1 << 20).value();
    return files;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Write transactions on the wire: begin, memory and key-table writes, end.
bool WritesTo(const std::string& trace, const std::string& device) {
    const std::string report = device == "keyboard" ? "9" : "4";
    return std::regex_search(trace, std::regex(device + " out " + report + " 0[2457]"));
}

class SessionTest : public test::SimulatedApp {
  protected:
    static void SetUpTestSuite() {
        busFolder_ = std::make_unique<test::TempDir>();
        bus_ = std::make_unique<test::PrivateDesktopBus>(busFolder_->path());
    }
    static void TearDownTestSuite() {
        bus_.reset();
        busFolder_.reset();
    }
    void SetUp() override {
        SimulatedApp::SetUp();
        ASSERT_TRUE(bus_->Ready()) << bus_->Error().toStdString();
        trace_ = (dir_ / "trace.txt").string();
    }

    KeyboardDevice& Keyboard() { return static_cast<KeyboardDevice&>(*Registry().DeviceAt(0)); }
    MousePadDevice& Pad() { return static_cast<MousePadDevice&>(*Registry().DeviceAt(1)); }
    // What the simulated devices show is the active profile as saved.
    bool KeyboardShowsProfile() {
        const auto& header = Keyboard().SavedActiveProfile().header;
        const auto shown = Sim().Keyboard()->LiveHeader();
        return std::equal(header.begin(), header.begin() + keyboard::kHeaderBytes, shown.begin());
    }
    bool PadShowsProfile() {
        const auto& block = Pad().SavedActiveProfile().block;
        const auto shown = Sim().MousePad()->LiveSettings();
        return std::equal(shown.begin(), shown.end(), block.begin());
    }
    // The trace written so far, from byte `from` on.
    std::string Trace(std::size_t from = 0) {
        app_->Hid()->Trace()->Flush();
        const std::string text = ReadText(trace_);
        return from < text.size() ? text.substr(from) : std::string();
    }
    // Sleep and resume; true once the devices were brought back.
    bool SleepAndResume() {
        bool resumed = false;
        const auto connection = QObject::connect(app_->Keeper(), &SessionKeeper::resumed,
                                                 [&resumed] { resumed = true; });
        const bool sent = bus_->PrepareForSleep(true) && bus_->PrepareForSleep(false);
        const bool done = sent && WaitFor([&] { return resumed; }, kEventMs);
        QObject::disconnect(connection);
        return done;
    }

    static std::unique_ptr<test::TempDir> busFolder_;
    static std::unique_ptr<test::PrivateDesktopBus> bus_;
};

std::unique_ptr<test::TempDir> SessionTest::busFolder_;
std::unique_ptr<test::PrivateDesktopBus> SessionTest::bus_;

TEST_F(SessionTest, AResumeWritesTheProfileOnlyToADeviceThatLostIt) {
    const struct {
        const char* name;
        bool reset;  // the devices lose what they show in the sleep
    } cases[] = {{"devices reset", true}, {"devices kept everything", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true, true);
        Sim().Keyboard()->Faults().resetOnResume = c.reset;
        Sim().MousePad()->Faults().resetOnResume = c.reset;
        const auto files = Files(Config());
        const std::size_t before = Trace().size();
        ASSERT_TRUE(SleepAndResume());
        const std::string after = Trace(before);
        EXPECT_EQ(WritesTo(after, "keyboard"), c.reset);
        EXPECT_EQ(WritesTo(after, "mousepad"), c.reset);
        EXPECT_TRUE(KeyboardShowsProfile());
        EXPECT_TRUE(PadShowsProfile());
        EXPECT_EQ(Files(Config()), files);
    }
}

TEST_F(SessionTest, AReplugBringsBackWhatADeviceLost) {
    Start(true, false);
    Sim().Keyboard()->ClearWorkingMemory();
    ASSERT_FALSE(KeyboardShowsProfile());
    Sim().Bus().Unplug(Sim().KeyboardHandle());
    ASSERT_TRUE(WaitFor([&] { return !Registry().IsDevicePresent(true, 0); }));
    Sim().Bus().Reenumerate(Sim().KeyboardHandle());
    ASSERT_TRUE(WaitFor([&] { return Registry().IsDevicePresent(true, 0); }, kEventMs));
    EXPECT_TRUE(KeyboardShowsProfile());
}

TEST_F(SessionTest, WithLightSyncOnTheResumeSendsTheLightSyncLighting) {
    fs::create_directories(Config());
    LightSyncRecord sync = light_sync::DefaultRecord();
    sync.effect = LightSyncRecord::kLightened;
    sync.colour = 0x123456;
    sync.deviceKinds = 1 | 4;
    ASSERT_TRUE(light_sync::Save(Config() / light_sync::kFileName, sync));
    Start(true, true);
    Sim().Keyboard()->Faults().resetOnResume = true;
    Sim().MousePad()->Faults().resetOnResume = true;
    const auto files = Files(Config());
    ASSERT_TRUE(SleepAndResume());
    const auto header = Sim().Keyboard()->LiveHeader();
    const keyboard::LightingRecord shown =
        keyboard::ReadModeRecord(header, header[keyboard::kHeaderCurrentMode]);
    EXPECT_EQ(shown.effect, keyboard::kLightenedEffect);
    EXPECT_EQ(static_cast<std::uint32_t>(shown.Colour()), 0x123456u);
    EXPECT_EQ(pad::BlockColour(Sim().MousePad()->LiveSettings()), 0x123456u);
    // Shown, not stored.
    EXPECT_EQ(Files(Config()), files);
}

TEST_F(SessionTest, ADeviceAWindowEditsGetsItsProfileBackWhenTheWindowEnds) {
    Start(true, true);
    Sim().Keyboard()->Faults().resetOnResume = true;
    Sim().MousePad()->Faults().resetOnResume = true;
    // An edit the window has not applied, in the profile the keyboard runs.
    keyboard::HeaderBlock& edited = Keyboard().Profile(Keyboard().ActiveProfile()).header;
    edited[keyboard::kHeaderCurrentMode] ^= 1;
    const keyboard::HeaderBlock edit = edited;
    const auto files = Files(Config());
    auto lease = Registry().Sessions().Open(EditTarget::On(Keyboard()), {});
    ASSERT_TRUE(SleepAndResume());
    EXPECT_TRUE(PadShowsProfile());
    EXPECT_FALSE(KeyboardShowsProfile());
    lease.reset();
    EXPECT_TRUE(WaitFor([&] { return KeyboardShowsProfile(); }, kEventMs));
    EXPECT_EQ(Keyboard().Profile(Keyboard().ActiveProfile()).header, edit);
    EXPECT_EQ(Files(Config()), files);
}

}  // namespace
}  // namespace vt
