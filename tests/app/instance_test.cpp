// The single-instance rules with real processes: the built program is copied into a fresh
// folder per test (so its config/ is private) and runs offscreen with a private runtime folder.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_settings.h"
#include "app/main_window.h"
#include "platform/atomic_file.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"

// After Qt: Xlib's macros would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace vt {
namespace {

namespace fs = std::filesystem;

// How many top-level windows the X server at `display` shows.
int ViewableWindows(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int viewable = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                ++viewable;
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return viewable;
}

using test::EnsureApplication;
using test::WaitFor;

class InstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        App() = AppState{};
        prog_ = test::MakePrivateProgramFolder(dir_.path(), {VT_PROGRAM_BINARY});
        guard_ = std::make_unique<InstanceGuard>(kInstanceGuardName);
    }
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished();
        }
    }

    void StartFirst(const QStringList& args = {}) {
        first_.start(Program(), args);
        ASSERT_TRUE(first_.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return fs::exists(guard_->SocketPath().toStdString()); }));
    }
    struct Run {
        int exitCode;
        qint64 ms;
    };
    Run RunSecond(const QStringList& args) {
        QProcess second;
        QElapsedTimer t;
        t.start();
        second.start(Program(), args);
        // Pump while waiting so an in-process first instance can answer.
        EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
        return {second.exitCode(), t.elapsed()};
    }
    bool FirstEnds(int ms) {
        return WaitFor([&] { return first_.state() == QProcess::NotRunning; }, ms);
    }
    bool FirstRunsAfter(int ms) { return !FirstEnds(ms); }
    // Before StartFirst: an instance listens before its start-up has cleaned the config folder.
    void WriteUserData() {
        fs::create_directories(prog_ / "config");
        for (const char* name : kUserDataFiles)
            WriteFileAtomic(prog_ / "config" / name, std::string_view("data"));
    }
    QString Program() const {
        return QString::fromStdString((prog_ / "VarkossTallyhall").string());
    }
    // The first instance runs on a private X server, where notices open as boxes.
    // The program in this process on a simulated keyboard, started hidden, before its start ends.
    std::unique_ptr<AppController> InProcess() {
        ProgramFolders folders;
        folders.program = folders.config = (dir_ / "inproc/").string();
        folders.skins = (fs::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string();
        CommandLine commandLine;
        commandLine.hide = true;
        commandLine.simulateKeyboard = true;
        return std::make_unique<AppController>(commandLine, folders);
    }
    void OnScreen(const test::XvfbServer& display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display.Display()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        first_.setProcessEnvironment(env);
    }
    // Waits until the first instance has said `text` on standard error.
    bool FirstSays(const std::string& text) {
        return WaitFor(
            [&] {
                firstErr_ += first_.readAllStandardError().toStdString();
                return firstErr_.find(text) != std::string::npos;
            },
            30000);
    }

    test::TempDir dir_;
    fs::path prog_;
    QProcess first_;
    std::string firstErr_;
    std::unique_ptr<InstanceGuard> guard_;
};

TEST_F(InstanceTest, SecondStartShowsTheRunningWindowAndEnds) {
    std::unique_ptr<AppController> owned = InProcess();
    ASSERT_FALSE(owned->Terminating());
    AppController& app = *owned;
    app.FinishStartup();
    const MainWindow& form = app.Window();
    ASSERT_FALSE(form.isVisible());

    const Run run = RunSecond({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(run.ms, 200);
    EXPECT_TRUE(WaitFor([&] { return form.isVisible(); }, 30000));
}

TEST_F(InstanceTest, AShowRequestWhileItStartsShowsTheWindowOnceItHasStarted) {
    std::unique_ptr<AppController> owned = InProcess();
    ASSERT_FALSE(owned->Terminating());
    AppController& app = *owned;
    emit app.Window().showRequested();
    app.FinishStartup();
    EXPECT_TRUE(WaitFor([&] { return app.Window().isVisible(); }, 30000));
}

TEST_F(InstanceTest, ASecondStartWithNoDeviceShowsWhyThereIsNoWindow) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer display;
    ASSERT_TRUE(display.Running());
    // The real HID layer, with none of our devices on this machine.
    OnScreen(display);
    StartFirst();
    // A request is answered once start-up has finished; a show request before is dropped.
    ASSERT_TRUE(guard_->SendRequest({{"list"}}, 60000));
    ASSERT_EQ(ViewableWindows(display.Display()), 0);

    EXPECT_EQ(RunSecond({}).exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return ViewableWindows(display.Display()) == 1; }, 30000))
        << ViewableWindows(display.Display());
}

TEST_F(InstanceTest, WrongCaseDestroyOrDestroyDeleteAloneLeaveItRunning) {
    WriteUserData();
    StartFirst();
    for (const QStringList& args : {QStringList{"destroy"}, QStringList{"DestroyDelete"}}) {
        EXPECT_EQ(RunSecond(args).exitCode, 0);
        EXPECT_TRUE(FirstRunsAfter(300)) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(fs::exists(prog_ / "config" / "macro.ryn"));
}

TEST_F(InstanceTest, DestroyWithNothingRunningTouchesNothing) {
    const Run run = RunSecond({"Destroy", "DestroyDelete"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(fs::exists(prog_ / "config"));
    // Nothing is left listening.
    EXPECT_FALSE(guard_->Send({kShowRequest, kRequestCode, kRequestGuard}));
}

TEST_F(InstanceTest, DestroyEndsTheRunningInstance) {
    WriteUserData();
    StartFirst();
    EXPECT_EQ(RunSecond({"Destroy"}).exitCode, 0);
    EXPECT_TRUE(FirstEnds(30000));
    EXPECT_EQ(first_.exitCode(), 0);
    EXPECT_TRUE(fs::exists(prog_ / "config" / "Config_Main.ini"));
}

TEST_F(InstanceTest, DestroyDeleteRemovesTheUserDataAndTheEmptyFolder) {
    WriteUserData();
    StartFirst();
    EXPECT_EQ(RunSecond({"DestroyDelete", "Destroy"}).exitCode, 0);
    EXPECT_TRUE(FirstEnds(30000));
    EXPECT_FALSE(fs::exists(prog_ / "config"));
}

TEST_F(InstanceTest, DestroyEndsAnInstanceThatHoldsTheGuardButDoesNotListenYet) {
    // A process stuck before it listens, as the lock file of a starting instance names it.
    QProcess starting;
    starting.start("sleep", {"60"});
    ASSERT_TRUE(starting.waitForStarted());
    const QString lock =
        QString::number(starting.processId()) + "\nsleep\n" + QSysInfo::machineHostName() + "\n";
    ASSERT_TRUE(WriteFileAtomic(guard_->LockPath().toStdString(), lock.toStdString()));

    EXPECT_EQ(RunSecond({"Destroy"}).exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return starting.state() == QProcess::NotRunning; }, 30000));
}

TEST_F(InstanceTest, DestroyClosesTheStartupFailureBox) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer display;
    ASSERT_TRUE(display.Running());
    // No skins: start-up stops at "Application Init Fail!!", shown on a screen until answered.
    fs::remove(prog_ / "skins");
    OnScreen(display);
    StartFirst();
    EXPECT_TRUE(FirstRunsAfter(500));

    EXPECT_EQ(RunSecond({"Destroy"}).exitCode, 0);
    EXPECT_TRUE(FirstEnds(30000));
    // Ended by the request, not killed when it went unanswered.
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
}

TEST_F(InstanceTest, AnUnreadableFileAtStartUpHoldsUpNoRequest) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer display;
    ASSERT_TRUE(display.Running());
    // A folder where the keyboard's settings go cannot be read: a notice box on the screen. A
    // run on simulated devices keeps its settings apart from the real ones.
    const fs::path unreadable = prog_ / "config-simulated" / "Config_HVK205.ini";
    fs::create_directories(unreadable);
    OnScreen(display);
    StartFirst({"--simulate", "Hide"});
    EXPECT_TRUE(FirstSays("Cannot read " + unreadable.string()));

    // Nobody clicks the box: requests are carried out all the same.
    const std::optional<control::Reply> list = guard_->SendRequest({{"list"}}, 60000);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 0) << list->err;
    EXPECT_NE(list->out.find("keyboard"), std::string::npos) << list->out;
    EXPECT_TRUE(fs::is_directory(unreadable));
}

TEST_F(InstanceTest, AFolderInTheSocketsPlaceIsToldAtStartUp) {
    fs::create_directories(guard_->SocketPath().toStdString());
    StartFirst({"--simulate", "Hide"});
    EXPECT_TRUE(FirstSays("Cannot listen on " + guard_->SocketPath().toStdString())) << firstErr_;
    // It runs on without the socket, and the folder is left as it was.
    EXPECT_TRUE(FirstRunsAfter(300));
    EXPECT_TRUE(fs::is_directory(guard_->SocketPath().toStdString()));
}

TEST_F(InstanceTest, ForgedRequestsChangeNothing) {
    StartFirst();
    const InstanceMessage forged[] = {
        {kCloseRequest, kRequestCode, kRequestGuard + 1},
        {kCloseRequest, 0x1234, kRequestGuard},
        {kProfileSwitchRequest, 0x0003, kRequestGuard},
    };
    for (const InstanceMessage& msg : forged) EXPECT_TRUE(guard_->Send(msg));
    EXPECT_TRUE(FirstRunsAfter(500));
    EXPECT_TRUE(guard_->Send({kCloseRequest, kRequestCode, kRequestGuard}));
    EXPECT_TRUE(FirstEnds(30000));
}

TEST_F(InstanceTest, GuardOfACrashedInstanceDoesNotBlockTheNextStart) {
    StartFirst();
    ::kill(static_cast<pid_t>(first_.processId()), SIGKILL);
    ASSERT_TRUE(first_.waitForFinished());
    StartFirst();
    EXPECT_TRUE(FirstRunsAfter(300));
}

// Tests that move the guard out of the runtime folder: the temporary and cache folders they set
// are put back afterwards, and a short scratch folder in /tmp is removed (a socket's whole path
// must fit in 107 bytes).
class GuardFolderTest : public InstanceTest {
  protected:
    void TearDown() override {
        InstanceTest::TearDown();
        if (savedTmp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
        qunsetenv("XDG_CACHE_HOME");
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    void SetTemporaryFolder(const fs::path& folder) {
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
    }
    void SetCacheFolder(const fs::path& folder) {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder.string()));
    }
    fs::path MakeScratch() {
        char folder[] = "/tmp/vt-guard-test-XXXXXX";
        if (::mkdtemp(folder)) scratch_ = folder;
        return scratch_;
    }
    // A running first instance's guard is in a private folder right under `parent`, and a
    // second start reaches it.
    void ExpectGuardUnder(const fs::path& parent) {
        StartFirst();
        const fs::path folder = fs::path(guard_->SocketPath().toStdString()).parent_path();
        EXPECT_EQ(folder.parent_path(), parent);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(RunSecond({"Destroy"}).exitCode, 0);
        EXPECT_TRUE(FirstEnds(30000));
    }

    QByteArray savedTmp_;
    fs::path scratch_;
};

// No usable runtime folder: no XDG_RUNTIME_DIR, and the shared temporary folder's fallback is a
// file rather than the user's folder.
class NoRuntimeFolderTest : public GuardFolderTest {
  protected:
    void SetUp() override {
        GuardFolderTest::SetUp();
        fs::create_directories(dir_ / "tmp");
        const passwd* entry = ::getpwuid(::geteuid());
        ASSERT_TRUE(entry);
        ASSERT_TRUE(WriteFileAtomic(dir_ / "tmp" / (std::string("runtime-") + entry->pw_name),
                                    std::string_view("not a folder")));
        qunsetenv("XDG_RUNTIME_DIR");
        SetTemporaryFolder(dir_ / "tmp");
        SetCacheFolder(MakeScratch());
        ASSERT_FALSE(scratch_.empty());
        guard_ = std::make_unique<InstanceGuard>(kInstanceGuardName);
    }
};

TEST_F(NoRuntimeFolderTest, GuardFallsBackToAPrivateCacheFolder) {
    ExpectGuardUnder(scratch_);
}

TEST_F(NoRuntimeFolderTest, DestroyWithoutAnyGuardFails) {
    ASSERT_TRUE(WriteFileAtomic(dir_ / "no-cache", std::string_view("not a folder")));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "tmp" / ("vt-guard-" + std::to_string(::geteuid())),
                                std::string_view("not a folder")));
    SetCacheFolder(dir_ / "no-cache");
    EXPECT_NE(RunSecond({"Destroy"}).exitCode, 0);
}

// Runtime and cache folders whose paths leave no room for the socket's name.
class LongRuntimeFolderTest : public GuardFolderTest {
  protected:
    void SetUp() override {
        GuardFolderTest::SetUp();
        const fs::path deep = dir_ / std::string(100, 'd');
        fs::create_directories(deep / "run");
        fs::permissions(deep / "run", fs::perms::owner_all, fs::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((deep / "run").string()));
        SetCacheFolder(deep / "cache");
        SetTemporaryFolder(MakeScratch());
        ASSERT_FALSE(scratch_.empty());
        guard_ = std::make_unique<InstanceGuard>(kInstanceGuardName);
    }
};

TEST_F(LongRuntimeFolderTest, GuardUsesAPrivateFolderInTheTemporaryFolder) {
    ExpectGuardUnder(scratch_);
}

TEST_F(InstanceTest, LockThatNamesNoProcessDoesNotBlockTheNextStart) {
    for (const std::string_view contents : {std::string_view(""), std::string_view("x\n\x01\n")}) {
        ASSERT_TRUE(WriteFileAtomic(guard_->LockPath().toStdString(), contents));
        StartFirst();
        EXPECT_TRUE(FirstRunsAfter(300));
        first_.kill();
        first_.waitForFinished();
    }
}

}  // namespace
}  // namespace vt
