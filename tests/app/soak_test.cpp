// Hot-plug churn against the whole program: both simulated devices leave and come back 200 times,
// cut off at points that sweep their attach, the page changes and the Applies, while the window
// is up. CI runs it under the sanitizers too; at the end every profile file must be whole.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/profiles/profile_records.h"
#include "device/profiles/profile_set.h"
#include "device/registry/device_registry.h"
#include "platform/atomic_file.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/message_box/message_box_window.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

constexpr int kCycles = 200;

bool AllReady(const DeviceRegistry& registry) {
    for (int i = 0; i < registry.DeviceCount(); ++i)
        if (!registry.DeviceAt(i)->IsAvailable(true)) return false;
    return true;
}

template <class Profile>
void ExpectWholeProfiles(const fs::path& config, const char* kind, const char* extension) {
    const auto ini = ReadFileBytes(config / (std::string("Config_") + kind + ".ini"));
    ASSERT_TRUE(ini) << kind;
    for (int i = 1; i <= profiles::kProfileCount; ++i) {
        const fs::path file = config / ("Default" + std::to_string(i) + extension);
        const auto bytes = ReadFileBytes(file);
        ASSERT_TRUE(bytes) << file;
        EXPECT_TRUE(profiles::DecodeProfile<Profile>(*bytes)) << file;
    }
}

TEST(Soak, PlugCyclesDuringPageChangesAndAppliesLeaveEveryProfileFileWhole) {
    test::EnsureApplication();
    App() = AppState{};
    test::TempDir dir;
    fs::create_directories(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir / "run").string()));

    CommandLine commandLine;
    commandLine.simulateKeyboard = commandLine.simulateMousePad = true;
    ProgramFolders folders;
    folders.program = folders.data = folders.config = (dir / "prog/").string();
    folders.skins = (fs::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string();
    {
        AppController app(commandLine, folders);
        ASSERT_FALSE(app.Terminating());
        app.FinishStartup();
        MainWindow& window = app.Window();
        DeviceRegistry& registry = *app.Registry();
        ASSERT_TRUE(WaitFor([&] { return AllReady(registry); }, 30000));

        // A device that is cut off mid-way may be reported to the user: answer as a user would.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&window] {
            if (window.FormHint() && window.FormHint()->isVisible()) window.FormHint()->done(2);
        });
        answer.start(20);

        sim::SimSetup& sim = *app.Simulation();
        sim::SimBus& bus = sim.Bus();
        const int handles[] = {sim.KeyboardHandle(), sim.MousePadHandle()};
        sim::SimDeviceModel* const models[] = {sim.Keyboard().get(), sim.MousePad().get()};
        int readyApplies = 0;  // cycles whose Apply started with both devices ready
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            // Each device leaves after a number of transfers that sweeps its attach, the page
            // refresh and the Apply; the two sweep at different rates.
            for (int d = 0; d < 2; ++d) {
                models[d]->Faults().unplugAfterTransfers = 1 + (cycle * (d ? 53 : 37)) % 160;
                if (!bus.IsPlugged(handles[d])) bus.Reenumerate(handles[d]);
            }
            // Until each device is ready or has left again.
            WaitFor(
                [&] {
                    for (int d = 0; d < 2; ++d)
                        if (bus.IsPlugged(handles[d]) && !registry.DeviceAt(d)->IsAvailable(true))
                            return false;
                    return true;
                },
                1000);
            window.ShowPage(cycle % 4);
            if (cycle % 2 == 0) registry.SelectNextDevice();
            if (window.MainSkin() && cycle % 3 != 1) {
                if (AllReady(registry)) ++readyApplies;
                window.MainSkin()->FireElement("Apply");
            }
            if (cycle % 4 == 3)
                for (const int handle : handles) bus.Unplug(handle);
            WaitFor([] { return false; }, cycle % 3 * 5);
        }

        // The churn left room for Applies that reach both devices.
        EXPECT_GT(readyApplies, kCycles / 3);
        for (int d = 0; d < 2; ++d) {
            models[d]->Faults().unplugAfterTransfers = -1;
            if (!bus.IsPlugged(handles[d])) bus.Reenumerate(handles[d]);
        }
        ASSERT_TRUE(WaitFor([&] { return AllReady(registry); }, 30000));
        window.MainSkin()->FireElement("Apply");
        app.Shutdown();
    }
    const fs::path config = dir / "prog";
    ExpectWholeProfiles<profiles::KeyboardProfile>(config, "HVK205", ".HVK205");
    ExpectWholeProfiles<profiles::PadProfile>(config, "HVM205", ".HVM205");
    // No temporary file ("Default4.HVK205.a1B2c3") is left behind.
    for (const auto& entry : fs::directory_iterator(config)) {
        const std::string name = entry.path().filename().string();
        EXPECT_LE(std::count(name.begin(), name.end(), '.'), 1) << name;
    }
}

}  // namespace
}  // namespace vt
