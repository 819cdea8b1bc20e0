#pragma once
// The whole program on the simulated devices, for tests of its windows: the controller started
// with a fresh program folder, the built skins and the simulated keyboard and mouse pad.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace vt::test {

class SimulatedApp : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        App() = AppState{};
        std::filesystem::create_directories(dir_ / "run");
        ::chmod((dir_ / "run").c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_ / "run").string()));
    }
    void TearDown() override { app_.reset(); }

    // Starts (or starts again, keeping the program folder) on the chosen devices.
    void Start(bool keyboard, bool mousePad) {
        app_.reset();
        App() = AppState{};
        CommandLine commandLine;
        commandLine.simulateKeyboard = keyboard;
        commandLine.simulateMousePad = mousePad;
        commandLine.traceHid = trace_;
        ProgramFolders folders;
        folders.program = folders.data = folders.config = Config().string() + "/";
        folders.skins =
            (std::filesystem::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string();
        app_ = std::make_unique<AppController>(commandLine, folders);
        ASSERT_FALSE(app_->Terminating());
        app_->FinishStartup();
    }

    std::filesystem::path Config() const { return dir_ / "prog"; }
    MainWindow& Window() { return app_->Window(); }
    DeviceRegistry& Registry() { return *app_->Registry(); }
    Device& Current() { return *Registry().CurrentDevice(); }
    sim::SimSetup& Sim() { return *app_->Hid()->Simulation(); }

    TempDir dir_;
    // The run's --trace-hid file (empty: none).
    std::string trace_;
    std::unique_ptr<AppController> app_;
};

}  // namespace vt::test
