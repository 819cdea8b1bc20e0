// Sleep, resume and the screen lock on the simulated devices, with python3-dbusmock's login
// manager and screen saver on private buses standing in for the desktop.

#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "app/light_sync_file.h"
#include "app/main_settings.h"
#include "app/session_keeper.h"
#include "app/simulated_app.h"
#include "app/tray_controller.h"
#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_record.h"
#include "device/mousepad/mouse_pad_device.h"
#include "platform/atomic_file.h"
#include "support/private_desktop_bus.h"
#include "support/program_folder.h"
#include "ui/lang/lang_text.h"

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

// Write transactions on the wire (their begin and end commands, 2 and 7): what changes the
// memory a device keeps. A live upload writes memory inside its own commands and is not one.
bool WritesTo(const std::string& trace, const std::string& device) {
    const std::string report = device == "keyboard" ? "9" : "4";
    const std::string prefix = device + " out " + report + " 0";
    for (const char command : {'2', '7'})
        if (trace.find(prefix + command) != std::string::npos) return true;
    return false;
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
    bool KeyboardDark() {
        for (int mode = 0; mode < keyboard::kModeCount; ++mode)
            if (keyboard::ReadModeRecord(Sim().Keyboard()->LiveHeader(), mode).brightness != 0)
                return false;
        return true;
    }
    bool PadDark() { return Sim().MousePad()->LiveSettings()[pad::kBrightness] == 0; }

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

// What a device keeps survives its sleep: a device that lost what it shows is told to show it
// again, and its memory is not written.
TEST_F(SessionTest, AResumeShowsTheProfileAgainWithoutWritingWhatTheDeviceKeeps) {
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
        EXPECT_FALSE(WritesTo(after, "keyboard"));
        EXPECT_FALSE(WritesTo(after, "mousepad"));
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

TEST_F(SessionTest, LightsGoOffWhileLockedAndComeBackWithoutTouchingTheFiles) {
    const struct {
        const char* name;
        bool (*lock)(test::PrivateDesktopBus&, bool);
    } sources[] = {
        {"login manager",
         [](test::PrivateDesktopBus& bus, bool on) { return bus.LockSession(on); }},
        {"screen saver",
         [](test::PrivateDesktopBus& bus, bool on) { return bus.ScreenSaverActive(on); }},
    };
    Start(true, true);
    // As the tray menu's item sets it.
    QAction* option = nullptr;
    for (QAction* action : app_->Tray().Menu()->actions())
        if (action->text() == LangText(349)) option = action;
    ASSERT_NE(option, nullptr);
    option->trigger();
    EXPECT_TRUE(ReadMainSettings(Config().string() + "/").lightsOffWhenLocked);
    const auto files = Files(Config());
    const std::vector<std::uint8_t> kept(Sim().Keyboard()->Memory().begin(),
                                         Sim().Keyboard()->Memory().end());
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const std::size_t mark = Trace().size();
        ASSERT_TRUE(source.lock(*bus_, true));
        EXPECT_TRUE(WaitFor([&] { return KeyboardDark() && PadDark(); }, kEventMs));
        EXPECT_EQ(Files(Config()), files);
        ASSERT_TRUE(source.lock(*bus_, false));
        EXPECT_TRUE(WaitFor([&] { return KeyboardShowsProfile() && PadShowsProfile(); }, kEventMs));
        const std::string locked = Trace(mark);
        EXPECT_FALSE(WritesTo(locked, "keyboard") || WritesTo(locked, "mousepad"))
            << "no lock or unlock writes a device's memory";
        EXPECT_EQ(Files(Config()), files);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), Sim().Keyboard()->Memory().begin()));
    }
}

// The program as a process: killed while the lights are off, it leaves the stored profile as it
// was, and the next start shows it.
TEST_F(SessionTest, KilledWhileDarkTheNextStartShowsTheStoredProfile) {
    const fs::path prog = test::MakePrivateProgramFolder(dir_.path(), {VT_PROGRAM_BINARY});
    const fs::path state = dir_ / "state";
    fs::create_directories(state / "config");
    ASSERT_TRUE(WriteLightsOffWhenLocked((state / "config/").string(), true));
    const fs::path trace = dir_ / "run-trace.txt";
    QProcess program;
    program.setProgram(QString::fromStdString((prog / "VarkossTallyhall").string()));
    program.setArguments({"Hide", "--simulate", "--simulate-state",
                          QString::fromStdString(state.string()), "--trace-hid",
                          QString::fromStdString(trace.string())});
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Both devices attached: each got its keep-alive after its attach.
    const auto attached = [&] {
        const std::string text = ReadText(trace);
        return text.find("keyboard fset 63") != std::string::npos &&
               text.find("mousepad fset 63") != std::string::npos;
    };
    // The lights went off on the wire: the keyboard's header at brightness 0 in every mode (the
    // first four in the first chunk of its live upload), the pad's live settings likewise.
    const auto darkened = [&] {
        std::istringstream lines(ReadText(trace));
        bool keyboard = false;
        bool pad = false;
        for (std::string line; std::getline(lines, line);) {
            // Code 5 at address 0, its length, then the header's bytes; brightness is byte 10 of
            // each 11-byte mode record from byte 6 on.
            if (const auto at = line.find(" keyboard out 9 050000"); at != std::string::npos) {
                const std::string data = line.substr(at + 22 + 2);
                bool off = true;
                for (int mode = 0; mode < 4; ++mode)
                    off = off && data.substr(2 * (16 + 11 * mode), 2) == "00";
                keyboard = keyboard || off;
            }
            if (const auto at = line.find(" mousepad fset 32 "); at != std::string::npos)
                pad = pad || line.substr(at + 18 + 2 * pad::kBrightness, 2) == "00";
        }
        return keyboard && pad;
    };
    program.start();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(WaitFor(attached, kEventMs));
    const auto files = Files(state / "config");
    const auto memory = Files(state);

    ASSERT_TRUE(bus_->LockSession(true));
    EXPECT_TRUE(WaitFor(darkened, kEventMs));
    ::kill(-static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(kEventMs));
    ASSERT_TRUE(bus_->LockSession(false));
    EXPECT_EQ(Files(state / "config"), files);
    EXPECT_EQ(Files(state), memory);

    fs::remove(trace);
    program.start();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(WaitFor(attached, kEventMs));
    // The attach has the keyboard show what it keeps: the stored profile, which was never
    // replaced.
    EXPECT_NE(ReadText(trace).find("keyboard out 9 23"), std::string::npos);
    ::kill(-static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(kEventMs));
    EXPECT_EQ(Files(state / "config"), files);
    EXPECT_EQ(Files(state), memory);
}

}  // namespace
}  // namespace vt
