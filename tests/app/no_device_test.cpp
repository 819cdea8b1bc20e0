// The program with no device present: the tray icon stays, the no-device window stands in for
// the main window (from the tray and from a second start) and gives way to it when a device
// comes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSystemTrayIcon>
#include <filesystem>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "app/no_device_window.h"
#include "app/tray_controller.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_text.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

class NoDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApplication();
        App() = AppState{};
        fs::create_directories(dir_ / "run");
        ::chmod((dir_ / "run").c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_ / "run").string()));
        // The built program's folder holds the icons and the skins.
        const fs::path built = fs::path(VT_PROGRAM_BINARY).parent_path();
        CommandLine commandLine;
        commandLine.hide = true;
        commandLine.simulateMousePad = true;
        ProgramFolders folders;
        folders.program = folders.config = (dir_ / "prog/").string();
        folders.data = built.string() + "/";
        folders.skins = (built / "skins/").string();
        app_ = std::make_unique<AppController>(commandLine, folders);
        ASSERT_FALSE(app_->Terminating());
        app_->FinishStartup();
    }

    sim::SimSetup& Sim() { return *app_->Simulation(); }
    NoDeviceWindow& NoDevice() { return app_->Tray().NoDevice(); }
    MainWindow& Main() { return app_->Window(); }
    QSystemTrayIcon& Icon() { return *app_->Tray().findChild<QSystemTrayIcon*>(); }
    void Unplug() {
        Sim().Bus().Unplug(padHandle_ ? padHandle_ : Sim().MousePadHandle());
        ASSERT_TRUE(WaitFor([&] { return !Main().Openable(); }));
    }
    void Plug() { padHandle_ = sim::PlugMousePad(Sim().Bus(), Sim().MousePad()); }

    test::TempDir dir_;
    std::unique_ptr<AppController> app_;
    int padHandle_ = 0;
};

TEST_F(NoDeviceTest, TheTrayIconStaysAndOpensTheNoDeviceWindow) {
    ASSERT_TRUE(WaitFor([&] { return Main().Openable(); }));
    ASSERT_TRUE(Icon().isVisible());
    Unplug();
    EXPECT_TRUE(Icon().isVisible());
    EXPECT_FALSE(NoDevice().isVisible());

    // A click on the icon and a second start both open it, in the program's skin and language.
    emit Icon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(NoDevice().isVisible());
    EXPECT_FALSE(Main().isVisible());
    ASSERT_NE(NoDevice().Skin(), nullptr);
    EXPECT_EQ(NoDevice().Skin()->GetElementText("Caption Title"), LangText(341));
    EXPECT_TRUE(NoDevice().Skin()->GetElementText("Caption Message1").contains("vtctl doctor"));
    NoDevice().Skin()->FireElement("BUTTON_OK1");
    EXPECT_FALSE(NoDevice().isVisible());
    app_->HandleInstanceMessage({kShowRequest, kRequestCode, kRequestGuard});
    EXPECT_TRUE(WaitFor([&] { return NoDevice().isVisible(); }));
}

TEST_F(NoDeviceTest, TheDevicePagesTakeItsPlaceWhenADeviceComes) {
    Unplug();
    app_->Tray().ConfigClick();
    ASSERT_TRUE(NoDevice().isVisible());

    Plug();
    EXPECT_TRUE(WaitFor([&] { return Main().isVisible() && !NoDevice().isVisible(); }));
    // The window goes with the last device, as before; the icon still says why.
    Unplug();
    EXPECT_FALSE(Main().isVisible());
    app_->Tray().ConfigClick();
    EXPECT_TRUE(NoDevice().isVisible());
}

}  // namespace
}  // namespace vt
