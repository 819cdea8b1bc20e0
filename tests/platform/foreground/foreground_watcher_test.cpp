// The foreground watcher against a private X server, with a small X client started as "a game"
// from a folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foreground/foreground_watcher.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vt {
namespace {

namespace fs = std::filesystem;
using Event = std::pair<std::string, std::string>;  // "created"/"destroyed", canonical path

using test::EnsureCoreApplication;
using test::WaitFor;

// Resolves links so that a reported path and an expected one compare equal however the temporary
// folder is reached. If the file cannot be resolved, the path is returned as it came, and a
// mismatch then shows up in the comparison.
std::string Canonical(const QString& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(fs::path(path.toStdString()), error);
    return error ? path.toStdString() : canonical.string();
}

// Runs a private X server with an active watcher and collects its signals in events_ in the order
// they arrive. Tests start clients, wait for a number of events and then compare the whole list,
// so an unexpected event fails the test as well.
class ForegroundWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs and has to cope with a
        // null watcher and no clients.
        if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        EnsureCoreApplication();
        server_ = std::make_unique<test::XvfbServer>();
        ASSERT_TRUE(server_->Running());
        watcher_ = std::make_unique<ForegroundWatcher>(QString::fromStdString(server_->Display()));
        ASSERT_TRUE(watcher_->IsAvailable());
        // Both signals are connected before SetActive, so that no event can be lost between the
        // two steps.
        QObject::connect(
            watcher_.get(), &ForegroundWatcher::WindowCreated,
            [this](const QString& path) { events_.emplace_back("created", Canonical(path)); });
        QObject::connect(
            watcher_.get(), &ForegroundWatcher::WindowDestroyed,
            [this](const QString& path) { events_.emplace_back("destroyed", Canonical(path)); });
        ASSERT_TRUE(watcher_->SetActive(true));
    }

    void TearDown() override {
        // Clients end while the server still runs, since server_ is destroyed only with the
        // fixture. A client that a test has already stopped is passed over by Stop.
        for (auto& client : clients_) Stop(*client);
        watcher_.reset();
    }

    // A copy of the client under a folder name with a space and a non-ASCII letter.
    std::string CopyClient(const std::string& name) {
        const fs::path folder = dir_ / "Spiele für alle";
        fs::create_directories(folder);
        // Each client needs an executable of its own, because the path is all that tells the
        // events apart.
        fs::copy_file(VT_X11_TEST_WINDOW, folder / name, fs::copy_options::overwrite_existing);
        return fs::canonical(folder / name).string();
    }

    // Starts the client and waits until its window is shown.
    QProcess& Start(const std::string& program, const QStringList& args = {}) {
        // Held by pointer, so the reference returned to the test stays valid when clients_ grows.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the child alone; the test process keeps its own DISPLAY.
        env.insert("DISPLAY", QString::fromStdString(server_->Display()));
        process->setProcessEnvironment(env);
        process->start(QString::fromStdString(program), args);
        EXPECT_TRUE(process->waitForStarted());
        EXPECT_TRUE(process->waitForReadyRead(10000));
        EXPECT_EQ(process->readLine().trimmed(), "ready");
        clients_.push_back(std::move(process));
        return *clients_.back();
    }

    static void Stop(QProcess& client) {
        if (client.state() == QProcess::NotRunning) return;
        // The client is asked to end through its input instead of being killed, so it can leave in
        // an orderly way.
        client.write("\n");
        client.closeWriteChannel();
        EXPECT_TRUE(client.waitForFinished(10000));
    }

    bool WaitForEvents(std::size_t count) {
        // At least count events, not exactly: the comparison afterwards reveals any surplus.
        return WaitFor([&] { return events_.size() >= count; });
    }

    test::TempDir dir_;
    std::unique_ptr<test::XvfbServer> server_;
    std::unique_ptr<ForegroundWatcher> watcher_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    std::vector<Event> events_;
};

class ForegroundWatcherClientTest : public ForegroundWatcherTest,
                                    public ::testing::WithParamInterface<std::string> {};

TEST_P(ForegroundWatcherClientTest, ReportsTheExecutableWhenItsWindowComesAndGoes) {
    const std::string game = CopyClient("game");
    // An empty parameter means no argument at all, not an empty one.
    QProcess& client = Start(
        game, GetParam().empty() ? QStringList{} : QStringList{QString::fromStdString(GetParam())});
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(events_, (std::vector<Event>{{"created", game}}));

    // Stop returns only when the process has ended, so the path in the second event has to come
    // from what the watcher learnt while it was running.
    Stop(client);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events_, (std::vector<Event>{{"created", game}, {"destroyed", game}}));
}

// The process id set before the window is shown, and only after.
INSTANTIATE_TEST_SUITE_P(PidTiming, ForegroundWatcherClientTest,
                         ::testing::Values(std::string(), std::string("--late-pid")));

TEST_F(ForegroundWatcherTest, IgnoresOwnWindowsAndClientsOfOtherMachines) {
    // A connection from the test process itself, whose window must be ignored because it belongs
    // to the watcher's own process.
    Display* own = XOpenDisplay(server_->Display().c_str());
    ASSERT_NE(own, nullptr);
    const Window window = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 50, 50, 0, 0, 0);
    // Xlib takes properties of format 32 as an array of long, even where long has 64 bits, so a
    // pid_t must not be passed directly.
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(own, window, XInternAtom(own, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(own, window);
    // Waits until the server has handled the mapping, which puts this window ahead of the clients
    // started below.
    XSync(own, False);

    // Its window names another machine, where the process id would mean a different process.
    QProcess& remote = Start(CopyClient("remote"), {"--machine", "elsewhere.invalid"});
    const std::string game = CopyClient("game");
    QProcess& client = Start(game);
    ASSERT_TRUE(WaitForEvents(1));
    // Closing the connection destroys the window, and the remote client ends next, so wrong
    // "destroyed" reports would also come before those of the game.
    XCloseDisplay(own);
    Stop(remote);
    Stop(client);

    // X delivers events in order: anything reported for the first two windows would come first.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events_, (std::vector<Event>{{"created", game}, {"destroyed", game}}));
}

TEST_F(ForegroundWatcherTest, ReportsNothingWhileSwitchedOff) {
    const std::string first = CopyClient("first");
    QProcess& tracked = Start(first);
    ASSERT_TRUE(WaitForEvents(1));

    // While the watcher is off, one known window goes and a new one comes. Neither may be
    // reported, not even after switching on again.
    ASSERT_TRUE(watcher_->SetActive(false));
    Stop(tracked);
    QProcess& unseen = Start(CopyClient("unseen"));
    ASSERT_TRUE(watcher_->SetActive(true));
    const std::string last = CopyClient("last");
    QProcess& client = Start(last);
    ASSERT_TRUE(WaitForEvents(2));
    // Ended before the last client, so a wrong report about it would take the place of the
    // expected third event.
    Stop(unseen);
    Stop(client);

    ASSERT_TRUE(WaitForEvents(3));
    // "first" has no "destroyed" entry: its end fell into the time the watcher was off and is not
    // made up for later.
    EXPECT_EQ(events_,
              (std::vector<Event>{{"created", first}, {"created", last}, {"destroyed", last}}));
}

TEST_F(ForegroundWatcherTest, GoesQuietWhenTheServerGoesAway) {
    // Ends the server under a running watcher. The test process must survive the lost connection,
    // which by default makes Xlib exit.
    server_.reset();
    ASSERT_TRUE(WaitFor([&] { return !watcher_->IsAvailable(); }));
    EXPECT_FALSE(watcher_->IsActive());
    // Once the server is lost, the watcher cannot be switched on again.
    EXPECT_FALSE(watcher_->SetActive(true));
}

TEST(ForegroundWatcherWithoutDisplay, StaysInactive) {
    EnsureCoreApplication();
    // No server is expected at this display, so the constructor has to cope with a failed
    // connection. The test needs no Xvfb and therefore does not use the fixture.
    ForegroundWatcher watcher("unix:9999");
    EXPECT_FALSE(watcher.IsAvailable());
    EXPECT_FALSE(watcher.SetActive(true));
    EXPECT_FALSE(watcher.IsActive());
}

}  // namespace
}  // namespace vt
