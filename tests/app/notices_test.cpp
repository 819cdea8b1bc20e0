// Desktop notices of the program on the simulated devices, as a notification server on a private
// session bus receives them (python3-dbusmock's notification_daemon, which logs every call).

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <fstream>
#include <string>

#include "app/firmware_update_host.h"
#include "app/profile_switcher.h"
#include "app/tray_controller.h"
#include "device/firmware_update/firmware_update.h"
#include "firmware/bootloader_kind1.h"
#include "firmware/hex_parser.h"
#include "firmware/kind1_packet.h"
#include "platform/atomic_file.h"
#include "sim/bootloader/sample_firmware.h"
#include "sim/bootloader/virtual_clock_model.h"
#include "simulated_app.h"
#include "support/sample_firmware_file.h"
#include "ui/lang/lang_text.h"
#include "update/update_server.h"

namespace vt {
namespace {

using test::WaitFor;

// A session bus of the test's own with the notification server on it; the process's session
// bus from then on.
class NotificationServer {
  public:
    // Each early return leaves running_ false, and so does a server that does not register its
    // name in time. Running() then makes SetUp skip the tests rather than fail them.
    NotificationServer() {
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        // The daemon prints its address on standard output once it listens, so waiting for
        // readable data also waits for the bus itself.
        if (!bus_.waitForStarted() || !bus_.waitForReadyRead(30000)) return;
        // This has to precede both the start of the server, which inherits the variable, and the
        // first use of sessionBus() here, because Qt keeps the connection it opens first. The
        // trimming drops the line break after the address.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
        log_ = dir_.path() / "notices.log";
        // The system's Python, which has the mock's module.
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                       QStringLiteral("--template"), QStringLiteral("notification_daemon"),
                       QStringLiteral("--logfile"), QString::fromStdString(log_.string())});
        // A started process is not yet a server that can take notices; the bus has to know its
        // name first.
        running_ = server_.waitForStarted() && WaitFor([] {
                       return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                           QStringLiteral("org.freedesktop.Notifications"));
                   });
    }
    // The server goes before the bus it is connected to. Waiting after each kill keeps QProcess
    // from being destroyed with a running child, and dir_, declared first, is removed last.
    ~NotificationServer() {
        for (QProcess* p : {&server_, &bus_}) {
            p->kill();
            p->waitForFinished();
        }
    }

    bool Running() const { return running_; }
    // Waits for a notice with this summary and body.
    bool Received(const std::string& summary, const std::string& body) const {
        // The quotes tie the match to the whole summary and body: summary A and body B are
        // searched as "A" "B", so a longer body starting with B does not match.
        const std::string line = '"' + summary + "\" \"" + body + '"';
        // The log is read again from its start on each try. It is kept for the whole suite, so the
        // tests look for texts that differ from one another.
        return WaitFor([&] {
            std::ifstream in(log_);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return text.find(line) != std::string::npos;
        });
    }

  private:
    test::TempDir dir_;
    QProcess bus_, server_;
    std::filesystem::path log_;
    bool running_ = false;
};

// One server serves the whole suite, because the process's session bus connection is made once and
// stays with the bus it was opened on.
NotificationServer* g_server = nullptr;

class NoticesTest : public test::SimulatedApp {
  protected:
    // The application object comes first, since QtDBus needs one before a connection is used.
    static void SetUpTestSuite() {
        test::EnsureApplication();
        g_server = new NotificationServer;
    }
    static void TearDownTestSuite() {
        delete g_server;
        g_server = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the simulated program is not set up when there is no
        // server.
        if (!g_server->Running()) GTEST_SKIP() << "no dbus-daemon or python3-dbusmock";
        SimulatedApp::SetUp();
    }

    // The update check asks `server` (an address that answers nothing when empty).
    void UseUpdateServer(const UpdateSettings& server) {
        std::filesystem::create_directories(Config());
        // An empty server setting would turn the check off instead of making it fail, so an
        // unreachable server is written as a loopback address.
        const std::string text = "[Setting]\nUpdateServer=" +
                                 (server.server.isEmpty() ? std::string("https://127.0.0.1:1")
                                                          : server.server.toStdString()) +
                                 "\nUpdatePublicKey=" + server.publicKey.toStdString() + "\n";
        ASSERT_TRUE(WriteFileAtomic(Config() / "Config_Main.ini", text));
        qputenv("VT_UPDATE_CA_FILE", server.extraCaFile.toUtf8());
    }
};

TEST_F(NoticesTest, AGameThatSwitchesTheProfileSaysSo) {
    Start(true, false);
    ProfileSwitcher& profiles = app_->Profiles();
    profiles.ManageProfiles(-1, {});
    const std::u16string game = u"/opt/Games/Bound Game";
    // Index 2 is the profile that the window event below has to make current, and whose name the
    // notice carries after the device's.
    auto& slot = profiles.ProfileBuffer().paths[2];
    std::copy(game.begin(), game.end(), slot.begin());
    profiles.ManageProfiles(1, {});
    Window().MainSkin()->FireElement("Apply");

    profiles.ShellWindowEvent(QString::fromStdU16String(game), true);
    // The switch is not complete when ShellWindowEvent returns, so the current profile is polled
    // before its name is used.
    ASSERT_TRUE(WaitFor([&] { return Current().CurrentProfile() == 2; }));
    const std::string device = LangText(Current().Descriptor().displayNameRow).toStdString();
    EXPECT_TRUE(g_server->Received("Profile switched",
                                   device + ": " + profiles.ProfileName(2).toStdString()));
}

TEST_F(NoticesTest, AFirmwareUpdateSaysHowItEnded) {
    // Empty overrides let the update run without showing its file errors, state or progress; the
    // outcome is then checked through the notice.
    struct QuietUi : DownloadedFirmwareUi {
        void ShowFirmwareFileError(const Device&, const firmware::FirmwareFileCheck&) override {}
        void ShowUpdateState(int) override {}
        void ShowUpdateProgress(int, int, int) override {}
    };
    Start(true, false);
    const std::string device = LangText(Current().Descriptor().displayNameRow).toStdString();
    const struct {
        std::uint16_t version;
        bool verifyFails;
        const char* ending;
    } cases[] = {{0x0090, false, "Firmware update is successful."},
                 {0x0095, true, "Data validation failed!"}};
    for (const auto& c : cases) {
        // The second round starts right after an update, so it has to wait until the device is
        // open again.
        ASSERT_TRUE(WaitFor([&] { return Current().IsOpen(); }));
        // The fault hits reads at 0x8000 + 570, which is 0x823A, and is repeated kAttempts times
        // so that retrying does not get past it.
        if (c.verifyFails)
            Sim().KeyboardBootloader()->Core().AddFault(
                {firmware::sim::BootloaderFaultKind::kVerifyError, firmware::kind1::kRead,
                 0x8000 + 57 * 10, firmware::BootloaderKind1::kAttempts});
        const auto path =
            test::WriteSampleFirmwareFile(dir_.path(), Current().Descriptor(), c.version);
        const auto bytes = ReadFileBytes(path).value();
        const DownloadedFirmware file{
            path.filename(),
            firmware::SplitHexText({reinterpret_cast<const char*>(bytes.data()), bytes.size()})};
        QuietUi ui;
        // The driver returns kDone in both cases, even when verification fails; the two endings
        // differ only in the notice, whose summary is the device's name.
        ASSERT_EQ(app_->FirmwareUpdate()->Driver().RunFirmwareUpdate(Current(), ui, &file),
                  FirmwareUpdateDriver::kDone);
        EXPECT_TRUE(g_server->Received(device, c.ending)) << c.ending;
    }
}

TEST_F(NoticesTest, ACheckAskedForFromTheTrayTellsItsResult) {
    test::UpdateServer server;
    ASSERT_TRUE(server.Running());
    // The order matters: an installer put on the server stays there, so the case that finds
    // nothing new has to run before the one that adds it.
    const struct {
        const char* what;
        bool reachable;
        const char* installer;  // put on the server first
        const char* result;
    } cases[] = {
        {"unreachable", false, nullptr, "Internet connection failed!"},
        {"nothing new", true, nullptr, "No update is available."},
        {"an installer", true, "VarkossTallyhall 99.0.0.0 Setup.run", "Updates available: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateSettings settings = server.Settings();
        if (!c.reachable) settings.server.clear();
        // The settings file and the certificate variable are written before Start, so each round's
        // program comes up with its own server.
        UseUpdateServer(settings);
        if (c.installer != nullptr) server.Put(c.installer, "#!/bin/sh\nexit 0\n");
        Start(true, false);
        ASSERT_TRUE(WaitFor([&] { return Registry().AnyDevicePresent(true); }));
        app_->Tray().CheckUpdateClick();
        EXPECT_TRUE(g_server->Received("Check for online updates", c.result));
    }
}

}  // namespace
}  // namespace vt
