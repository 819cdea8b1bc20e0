// vtctl as a user runs it: real processes on simulated devices, on their own and against a
// running program. The program and the tool are copied into a fresh folder per test, so their
// config/ is private, and run with a private runtime folder and home.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/keyboard/keyboard_descriptor.h"
#include "macros/exchange_file.h"
#include "macros/macro_test_util.h"
#include "platform/atomic_file.h"
#include "platform/guard/instance_guard.h"
#include "platform/guard/instance_messages.h"
#include "support/process_run.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/sample_firmware_file.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"

// After Qt: Xlib's macros would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace vt {
namespace {

namespace fs = std::filesystem;

using Result = test::ProcessResult;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VtctlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }
    void SetUp() override {
        prog_ = test::MakePrivateProgramFolder(dir_.path(), {VT_PROGRAM_BINARY, VT_TOOL_BINARY});
    }
    void TearDown() override {
        for (QProcess* process : {&watch_, &program_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // `childSetUp` runs in the tool's process before it starts (limits, signals).
    Result Vtctl(const QStringList& args, const std::function<void()>& childSetUp = {}) {
        return test::RunProcess(QString::fromStdString((prog_ / "vtctl").string()), args,
                                dir_.path(), childSetUp);
    }
    QJsonObject DeviceInfo(const QStringList& global, const QString& kind) {
        const Result list = Vtctl(global + QStringList{"list", "--json"});
        EXPECT_EQ(list.status, 0) << list.err;
        const QJsonArray devices =
            QJsonDocument::fromJson(QByteArray::fromStdString(list.out))["devices"].toArray();
        for (const QJsonValue& device : devices)
            if (device["kind"] == kind) return device.toObject();
        return {};
    }
    // `faults`: --simulate-faults for the program; the mouse pad may then come and go.
    void StartProgram(const QString& faults = {}) {
        QStringList args = {"--simulate", "Hide", "--trace-hid",
                            QString::fromStdString(Trace().string())};
        if (!faults.isEmpty()) args << "--simulate-faults=" + faults;
        program_.start(QString::fromStdString((prog_ / "VarkossTallyhall").string()), args);
        ASSERT_TRUE(program_.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Until it listens, the tool would open the devices itself.
        const fs::path socket = InstanceGuard(kInstanceGuardName).SocketPath().toStdString();
        while (clock.elapsed() < 60000 && !fs::exists(socket)) program_.waitForFinished(50);
        while (clock.elapsed() < 60000 &&
               (DeviceInfo({}, "keyboard")["state"] != "ready" ||
                (faults.isEmpty() && DeviceInfo({}, "mousepad")["state"] != "ready")))
            program_.waitForFinished(100);
        ASSERT_EQ(DeviceInfo({}, "keyboard")["state"], "ready");
    }
    fs::path Trace() const { return dir_ / "trace.txt"; }
    // Where runs on simulated devices keep their settings (the program's config/ stays apart).
    fs::path SimConfig() const { return prog_ / "config-simulated"; }

    // A firmware file of the simulated keyboard (version 0.90 unless told); its name in the test
    // folder.
    QString WriteKeyboardFirmware(std::uint16_t version = 0x0090) {
        return QString::fromStdString(
            test::WriteSampleFirmwareFile(dir_.path(), kKeyboardDescriptor, version)
                .filename()
                .string());
    }

    // `vtctl watch` (after `global`) in the background, its lines collected as they come.
    void StartWatch(const QStringList& global = {}) {
        watch_.setWorkingDirectory(QString::fromStdString(dir_.path().string()));
        watch_.start(QString::fromStdString((prog_ / "vtctl").string()),
                     global + QStringList{"watch"});
        ASSERT_TRUE(watch_.waitForStarted());
    }
    // Waits until the watch has printed `line` (a whole line) after the first `from` bytes of
    // its output.
    bool WatchSays(const std::string& line, std::size_t from = 0) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            watched_ += watch_.readAllStandardOutput().toStdString();
            if (("\n" + watched_.substr(std::min(from, watched_.size())))
                    .find("\n" + line + "\n") != std::string::npos)
                return true;
            if (watch_.state() == QProcess::NotRunning) return false;
            watch_.waitForReadyRead(100);
        }
        return false;
    }
    // Ends the watch with `signal`: it exits by itself with status 0.
    void StopWatch(int signal) {
        ::kill(static_cast<pid_t>(watch_.processId()), signal);
        ASSERT_TRUE(watch_.waitForFinished(30000));
        EXPECT_EQ(watch_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(watch_.exitCode(), 0) << watch_.readAllStandardError().toStdString();
    }

    test::TempDir dir_;
    fs::path prog_;
    QProcess program_;
    QProcess watch_;
    std::string watched_;
};

TEST_F(VtctlTest, ExitStatusAndMessages) {
    struct Case {
        QStringList args;
        int status;
        const char* text;  // in standard output for status 0, else in standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "SYNOPSIS"},
        {{"lighting", "--help"}, 0, "--brightness"},
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--simulate=both", "list"}, 2, "--simulate="},
        {{"--simulate", "list", "extra"}, 2, "usage: list"},
        {{"--simulate", "list", "--colour"}, 2, "unknown option"},
        {{"--simulate", "profile", "toaster"}, 2, "no device toaster"},
        {{"--simulate", "profile", "keyboard", "6"}, 2, "1 to 5"},
        {{"--simulate", "profile", "3", "1"}, 2, "no device 3"},
        {{"--simulate", "lighting", "keyboard", "--colour", "red"}, 2, "RRGGBB"},
        {{"--simulate", "lighting", "keyboard", "--effect", "sparkle"}, 2, "unknown effect"},
        {{"--simulate", "lighting", "mousepad", "--mode", "2"}, 2, "no lighting modes"},
        {{"--simulate", "lighting", "keyboard", "--speed"}, 2, "needs a value"},
        {{"--simulate=keyboard", "profile", "mousepad"}, 1, "not connected"},
        {{"--simulate", "import", "keyboard", "1", "missing.HVK205"}, 1, "no such file"},
        {{"--simulate", "firmware", "keyboard", "missing.hex", "--yes"}, 1, "no such file"},
        {{"key", "--help"}, 0, "PlayPause"},
        {{"--simulate", "key", "keyboard", "6", "Mute"}, 2, "1 to 5"},
        {{"--simulate", "key", "keyboard", "1", "Sparkle"}, 2, "unknown function"},
        {{"--simulate", "key", "keyboard", "1", "hotkey"}, 2, "usage: key DEVICE KEY HotKey ARGS"},
        {{"--simulate", "key", "keyboard", "1", "hotkey", "Ctrl+Sparkle"},
         1,
         "unknown key Sparkle"},
        {{"--simulate", "key", "keyboard", "1", "MacroSelect", "Fire"}, 1, "no macros are stored"},
        {{"--simulate", "key", "keyboard", "1", "MacroManagement"}, 1, "use MacroSelect"},
        {{"--simulate", "key", "keyboard", "1", "Mute", "loud"}, 2, "takes no arguments"},
        {{"--simulate", "key", "keyboard", "3", "MouseBtnRepeat", "left", "20", "0"},
         0,
         "key 3: MouseBtnRepeat left 20 0"},
        {{"--simulate", "watch", "now"}, 2, "usage: watch"},
        {{"--simulate=keyboard", "--simulate-faults=mousepad:churn=500", "list"},
         2,
         "not simulated"},
        {{"--simulate", "--simulate-faults=keyboard:sparkle", "list"}, 2, "--simulate-faults"},
        {{"--simulate", "key", "mousepad", "1", "Mute"}, 1, "no assignable keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result result = Vtctl(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE((c.status == 0 ? result.out : result.err).find(c.text), std::string::npos)
            << result.out << result.err;
    }
}

TEST_F(VtctlTest, DoctorNamesEveryCheckAndAFixForEachProblem) {
    const Result doctor = Vtctl({"doctor"});
    ASSERT_TRUE(doctor.status == 0 || doctor.status == 1) << doctor.err;
    for (const char* check : {"tray:", "session:", "config folder:", "instance guard:"})
        EXPECT_NE(doctor.out.find(check), std::string::npos) << check << "\n" << doctor.out;
    std::istringstream lines(doctor.out);
    std::string line, previous;
    while (std::getline(lines, line)) {
        if (previous.starts_with("PROBLEM")) {
            EXPECT_TRUE(line.starts_with("        fix: ")) << line;
        }
        previous = line;
    }
    EXPECT_EQ(doctor.status == 1, doctor.out.find("PROBLEM") != std::string::npos);
    EXPECT_EQ(Vtctl({"doctor", "now"}).status, 2);
}

TEST_F(VtctlTest, DoctorTakesAnXEmbedTrayForATrayHost) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    ASSERT_TRUE(server.Running());
    // A display and no session bus: only the X system tray can show the icon.
    qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QByteArray::fromStdString("unix:path=" + (dir_ / "no-bus").string()));
    const auto restore = qScopeGuard([] {
        qunsetenv("DISPLAY");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    const auto trayLine = [&] {
        std::istringstream lines(Vtctl({"doctor"}).out);
        std::string line;
        while (std::getline(lines, line))
            if (line.find(" tray: ") != std::string::npos) return line;
        return std::string();
    };
    // Connected throughout: the server resets whenever its last client leaves.
    Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(trayLine().starts_with("PROBLEM")) << trayLine();

    // What an XEmbed tray does: it owns the screen's system-tray selection.
    const Window tray = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False), tray, CurrentTime);
    XSync(x, False);
    const std::string line = trayLine();
    EXPECT_TRUE(line.starts_with("ok") && line.find("XEmbed") != std::string::npos) << line;
    XCloseDisplay(x);
}

TEST_F(VtctlTest, SimulatedDevicesNeverTouchTheRealSettings) {
    const fs::path state = dir_ / "state";
    const struct {
        QStringList global;
        fs::path config;
    } cases[] = {
        {{"--simulate"}, SimConfig()},
        {{"--simulate-state", QString::fromStdString(state.string()), "--simulate"},
         state / "config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.global.join(' ').toStdString());
        ASSERT_EQ(Vtctl(c.global + QStringList{"profile", "keyboard", "3"}).status, 0);
        EXPECT_NE(ReadText(c.config / "Config_HVK205.ini").find("ActiveProfile=2"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(prog_ / "config"));
}

TEST_F(VtctlTest, OnItsOwnListsAndSetsTheLightingOfTheSimulatedDevices) {
    // The keyboard's memory holds the active profile: it must outlive each process too.
    const QStringList sim = {"--simulate", "--simulate-state",
                             QString::fromStdString((dir_ / "state").string())};
    const QJsonObject keyboard = DeviceInfo(sim, "keyboard");
    EXPECT_EQ(keyboard["state"], "ready");
    EXPECT_EQ(keyboard["index"], 1);
    EXPECT_FALSE(keyboard["firmware"].toString().isEmpty());
    EXPECT_EQ(DeviceInfo(sim, "mousepad")["state"], "ready");

    Result set =
        Vtctl(sim + QStringList{"lighting", "keyboard", "--mode", "2", "--effect", "wave",
                                "--colour", "12ab34", "--speed", "3", "--brightness", "1"});
    ASSERT_EQ(set.status, 0) << set.err;
    set = Vtctl(sim + QStringList{"lighting", "2", "--effect", "fluid", "--colour", "#00FF80"});
    ASSERT_EQ(set.status, 0) << set.err;

    // Read back by new processes: the profile files keep it.
    const QJsonObject lit = DeviceInfo(sim, "keyboard")["lighting"].toObject();
    EXPECT_EQ(lit["mode"], 2);
    EXPECT_EQ(lit["effect"], "wave");
    EXPECT_EQ(lit["colour"], "12AB34");
    EXPECT_EQ(lit["speed"], 3);
    EXPECT_EQ(lit["brightness"], 1);
    const QJsonObject pad = DeviceInfo(sim, "mousepad")["lighting"].toObject();
    EXPECT_EQ(pad["effect"], "fluid");
    EXPECT_EQ(pad["colour"], "00FF80");
}

TEST_F(VtctlTest, MacrosMoveInAndOutOfTheLibrary) {
    const auto file =
        macros::EncodeExchangeFile(macros::samples::MacroRecord(u"Fire", {0x2001, 0x6001}));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "fire.mcr", std::span<const std::uint8_t>(file)));
    EXPECT_EQ(Vtctl({"macro", "import", "fire.mcr"}).out, "Fire\n");
    EXPECT_EQ(Vtctl({"macro", "import", "fire.mcr"}).out, "Fire#1\n");
    EXPECT_EQ(Vtctl({"macro", "list"}).out, "Fire\nFire#1\n");
    ASSERT_EQ(Vtctl({"macro", "export", "Fire#1", "out.mcr"}).status, 0);
    EXPECT_EQ(ReadText(dir_ / "out.mcr").size(), file.size());

    const Result missing = Vtctl({"macro", "export", "Ice", "ice.mcr"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no macro named Ice"), std::string::npos);
    EXPECT_EQ(Vtctl({"macro", "import", "out.txt"}).status, 1);
    EXPECT_EQ(Vtctl({"macro", "rename"}).status, 2);
}

TEST_F(VtctlTest, ExportAndImportRefuseTheProfileFilesUnderAnyName) {
    ASSERT_EQ(Vtctl({"--simulate", "list"}).status, 0);
    const fs::path config = SimConfig();
    const std::string first = ReadText(config / "Default1.HVK205");
    ASSERT_FALSE(first.empty());
    fs::create_directory_symlink(config, dir_ / "linked");
    fs::create_symlink(config / "Default2.HVK205", dir_ / "second.HVK205");
    const QStringList cases[] = {
        {"export", "keyboard", "3", "linked/Default1.HVK205"},
        {"export", "keyboard", "3",
         QString::fromStdString((config / "." / "Default1.HVK205").string())},
        {"export", "keyboard", "3", "second.HVK205"},
        {"import", "keyboard", "3", "linked/./Default1.HVK205"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Result result = Vtctl(QStringList{"--simulate"} + args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("not a name a profile file may have here"), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(ReadText(config / "Default1.HVK205"), first);
    EXPECT_EQ(Vtctl({"--simulate", "export", "keyboard", "3", "linked/Mine.HVK205"}).status, 0);
}

// Writes that fail for root too: a file where the config folder goes, and a limit on the size of
// files as a full disk gives (the write fails with EFBIG).
TEST_F(VtctlTest, AChangeThatIsNotSavedOrNotTakenIsAFailure) {
    const fs::path config = SimConfig();
    const auto fullDisk = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    struct Case {
        const char* name;
        QStringList args;
        bool configIsAFile;
        bool full;
        const char* error;
    } const cases[] = {
        {"read-only config", {"profile", "keyboard", "3"}, true, false, "could not be written"},
        {"full disk",
         {"lighting", "keyboard", "--colour", "123456"},
         false,
         true,
         "could not be written"},
        {"full disk",
         {"lighting", "mousepad", "--brightness", "1"},
         false,
         true,
         "could not be written"},
        {"full disk",
         {"import", "keyboard", "2", "mine.HVK205"},
         false,
         true,
         "could not be written"},
        {"no answer",
         {"--simulate-faults=keyboard:wrong-echo", "profile", "keyboard", "2"},
         false,
         false,
         "keyboard did not answer within 5 s"},
    };
    ASSERT_EQ(Vtctl({"--simulate", "export", "keyboard", "3", "mine.HVK205"}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.args.join(' ')).toStdString());
        if (c.configIsAFile) {
            fs::rename(config, dir_ / "config.kept");
            std::ofstream(config) << "not a folder";
        }
        const Result result =
            Vtctl(QStringList{"--simulate"} + c.args, c.full ? fullDisk : std::function<void()>{});
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        if (c.configIsAFile) {
            fs::remove(config);
            fs::rename(dir_ / "config.kept", config);
        }
    }
}

// A macro library that cannot be read (a link to itself, a folder: unreadable for root too) is
// named once and left as it is, on the tool's own and by the program from its start-up; the
// commands on it fail with that reason instead of working on an empty library.
TEST_F(VtctlTest, AnUnreadableMacroLibraryIsNamedAndLeftAsItIs) {
    const auto file =
        macros::EncodeExchangeFile(macros::samples::MacroRecord(u"Fire", {0x2001, 0x6001}));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "fire.mcr", std::span<const std::uint8_t>(file)));
    // The tool on its own and the program, both on simulated devices: the same library.
    const fs::path library = SimConfig() / "macro.ryn";
    fs::create_directories(library.parent_path());
    const auto untouched = [&](bool folder) {
        return folder ? fs::is_directory(library) && fs::is_empty(library)
                      : fs::is_symlink(library);
    };
    const auto refused = [&](const QStringList& args) {
        const Result result = Vtctl(args);
        EXPECT_EQ(result.status, 1) << args.join(' ').toStdString();
        EXPECT_NE(result.err.find(library.string() + " cannot be read"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    };
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder" : "link loop");
        if (folder)
            fs::create_directory(library);
        else
            fs::create_symlink(library.filename(), library);
        refused({"--simulate", "macro", "list"});
        refused({"--simulate", "macro", "import", "fire.mcr"});
        refused({"--simulate", "key", "keyboard", "1", "MacroSelect", "Fire"});
        EXPECT_TRUE(untouched(folder));
        fs::remove(library);
    }

    fs::create_symlink(library.filename(), library);
    StartProgram();
    refused({"macro", "list"});
    refused({"macro", "import", "fire.mcr"});
    EXPECT_TRUE(untouched(false));
    program_.kill();
    program_.waitForFinished();
    const std::string err = program_.readAllStandardError().toStdString();
    const std::string notice = "Cannot read " + library.string();
    ASSERT_NE(err.find(notice), std::string::npos) << err;
    EXPECT_EQ(err.find(notice, err.find(notice) + 1), std::string::npos) << "once: " << err;
}

TEST_F(VtctlTest, FirmwareUpdateOfTheSimulatedKeyboard) {
    const QString state = QString::fromStdString((dir_ / "state").string());
    const QStringList sim = {"--simulate", "--simulate-state", state};
    const QString name = WriteKeyboardFirmware();

    const Result unconfirmed = Vtctl(sim + QStringList{"firmware", "keyboard", name});
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_NE(unconfirmed.err.find("(0.21 -> 0.90) needs confirmation: add --yes"),
              std::string::npos)
        << unconfirmed.err;
    EXPECT_NE(DeviceInfo(sim, "keyboard")["firmware"], "0.90");

    const Result update = Vtctl(sim + QStringList{"firmware", "keyboard", name, "--yes"});
    EXPECT_EQ(update.status, 0) << update.err;
    // Each state once: shown as it is reached, not again with the reply.
    EXPECT_EQ(update.out.find("successful"), update.out.rfind("successful")) << update.out;
    EXPECT_NE(update.out.find("successful"), std::string::npos) << update.out;
    EXPECT_EQ(DeviceInfo(sim, "keyboard")["firmware"], "0.90");

    // A rejected file says why.
    std::string otherSum = name.toStdString();
    otherSum.replace(otherSum.size() - 8, 4, "0000");
    fs::copy_file(dir_ / name.toStdString(), dir_ / otherSum);
    const struct {
        const char* device;
        QString file;
        const char* why;
    } rejected[] = {
        {"mousepad", name, "not a firmware file for the mousepad: its name does not follow"},
        {"keyboard", QString::fromStdString(otherSum), "checksum in its name does not match"},
        {"keyboard", WriteKeyboardFirmware(0x0140),
         "its version 1.40 is not one this program works with (0.02 to 0.99)"},
    };
    for (const auto& c : rejected) {
        SCOPED_TRACE(c.why);
        const Result refused = Vtctl(sim + QStringList{"firmware", c.device, c.file, "--yes"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(c.why), std::string::npos) << refused.err;
    }

    // Going back to an older firmware is asked for in plain words.
    const Result older =
        Vtctl(sim + QStringList{"firmware", "keyboard", WriteKeyboardFirmware(0x0010)});
    EXPECT_EQ(older.status, 1);
    EXPECT_NE(older.err.find("(0.90 -> 0.10) needs confirmation"), std::string::npos) << older.err;
    EXPECT_EQ(DeviceInfo(sim, "keyboard")["firmware"], "0.90");
}

TEST_F(VtctlTest, TheRunningProgramCarriesTheRequestsOut) {
    StartProgram();
    const auto traceBefore = ReadText(Trace()).size();
    const Result profile = Vtctl({"profile", "keyboard", "3"});
    ASSERT_EQ(profile.status, 0) << profile.err;
    EXPECT_EQ(profile.out, "3\n");
    // On the wire, in the profile ini and in what the program reports.
    const auto onTheWire = [&] {
        return ReadText(Trace()).substr(traceBefore).find(" keyboard out ") != std::string::npos;
    };
    QElapsedTimer clock;
    clock.start();
    while (!onTheWire() && clock.elapsed() < 30000) program_.waitForFinished(50);
    EXPECT_TRUE(onTheWire());
    EXPECT_NE(ReadText(SimConfig() / "Config_HVK205.ini").find("ActiveProfile=2"),
              std::string::npos);
    EXPECT_EQ(DeviceInfo({}, "keyboard")["activeProfile"], 3);

    ASSERT_EQ(Vtctl({"lighting", "mousepad", "--colour", "0000FF"}).status, 0);
    EXPECT_EQ(DeviceInfo({}, "mousepad")["lighting"].toObject()["colour"], "0000FF");

    // A relative file name is the tool's, not the program's working folder.
    ASSERT_EQ(Vtctl({"export", "keyboard", "3", "mine.HVK205"}).status, 0);
    const std::string before = ReadText(dir_ / "mine.HVK205");
    EXPECT_FALSE(before.empty());
    const Result key = Vtctl({"key", "keyboard", "2", "playpause"});
    EXPECT_EQ(key.status, 0) << key.err;
    EXPECT_EQ(key.out, "key 2: PlayPause\n");
    ASSERT_EQ(Vtctl({"export", "keyboard", "3", "mine.HVK205"}).status, 0);
    EXPECT_NE(ReadText(dir_ / "mine.HVK205"), before);
    EXPECT_EQ(Vtctl({"import", "keyboard", "1", "mine.HVK205"}).status, 0);

    // Macros go into the program's library, which keeps them in its file, and a key takes one.
    const auto file =
        macros::EncodeExchangeFile(macros::samples::MacroRecord(u"Fire", {0x2001, 0x6001}));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "fire.mcr", std::span<const std::uint8_t>(file)));
    EXPECT_EQ(Vtctl({"macro", "import", "fire.mcr"}).out, "Fire\n");
    EXPECT_EQ(Vtctl({"macro", "list"}).out, "Fire\n");
    EXPECT_NE(ReadText(SimConfig() / "macro.ryn").find('F'), std::string::npos);
    const Result macroKey = Vtctl({"key", "keyboard", "4", "MacroSelect", "Fire", "until-pressed"});
    EXPECT_EQ(macroKey.status, 0) << macroKey.err;
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(VtctlTest, TheRunningProgramReportsChangesItCouldNotSave) {
    StartProgram();
    const auto file =
        macros::EncodeExchangeFile(macros::samples::MacroRecord(u"Blink", {0x2001, 0x6001}));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "blink.mcr", std::span<const std::uint8_t>(file)));
    // The config folder replaced by a file: nothing in it can be written, not even by root.
    const fs::path config = SimConfig();
    fs::rename(config, dir_ / "config.kept");
    std::ofstream(config) << "not a folder";
    const Result profile = Vtctl({"profile", "keyboard", "3"});
    EXPECT_EQ(profile.status, 1) << profile.out;
    EXPECT_NE(profile.err.find("could not be written"), std::string::npos) << profile.err;
    const Result macro = Vtctl({"macro", "import", "blink.mcr"});
    EXPECT_EQ(macro.status, 1) << macro.out;
    EXPECT_NE(macro.err.find("macro was not added"), std::string::npos) << macro.err;
    EXPECT_EQ(Vtctl({"macro", "list"}).out, "");
    fs::remove(config);
    fs::rename(dir_ / "config.kept", config);
    // Written now, under its own name: the failed import left nothing behind.
    EXPECT_EQ(Vtctl({"macro", "import", "blink.mcr"}).out, "Blink\n");
    EXPECT_EQ(Vtctl({"profile", "keyboard", "3"}).status, 0);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(VtctlTest, WatchGetsTheRunningProgramsEventsAndFirmwareProgress) {
    StartProgram("mousepad:churn=1500");
    StartWatch();
    // The mouse pad coming and going shows the watch is served.
    ASSERT_TRUE(WatchSays("mousepad unplugged")) << watched_;
    const std::size_t before = watched_.size();
    ASSERT_EQ(Vtctl({"profile", "keyboard", "4"}).status, 0);
    EXPECT_TRUE(WatchSays("keyboard profile 4", before)) << watched_;
    EXPECT_TRUE(WatchSays("mousepad plugged in", before)) << watched_;

    // A firmware update through the program: its states on the tool's output once each, and
    // on the watch.
    const Result update = Vtctl({"firmware", "keyboard", WriteKeyboardFirmware(), "--yes"});
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_NE(update.out.find("Writing data..."), std::string::npos) << update.out;
    EXPECT_EQ(update.out.find("successful"), update.out.rfind("successful")) << update.out;
    EXPECT_TRUE(WatchSays("keyboard firmware: Firmware update is successful.")) << watched_;
    StopWatch(SIGTERM);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(VtctlTest, DestroyWhileRequestsAreCarriedOutEndsTheProgramNormally) {
    // Slow answers: the requests spend their time waiting for the keyboard.
    StartProgram("keyboard:reply-delay=20");
    // Profile switches at once: one carried out, the others waiting their turn.
    std::vector<std::unique_ptr<QProcess>> tools;
    for (int round = 0; round < 8; ++round) {
        auto tool = std::make_unique<QProcess>();
        tool->start(QString::fromStdString((prog_ / "vtctl").string()),
                    {"profile", "keyboard", QString::number(2 + round % 4)});
        ASSERT_TRUE(tool->waitForStarted());
        tools.push_back(std::move(tool));
    }
    // Once the first has been answered, the next is under way.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && tools.front()->state() != QProcess::NotRunning)
        tools.front()->waitForFinished(50);
    ASSERT_EQ(tools.front()->exitCode(), 0) << tools.front()->readAllStandardError().toStdString();

    QProcess destroy;
    destroy.start(QString::fromStdString((prog_ / "VarkossTallyhall").string()), {"Destroy"});
    ASSERT_TRUE(destroy.waitForFinished(60000));
    EXPECT_EQ(destroy.exitCode(), 0);
    ASSERT_TRUE(program_.waitForFinished(60000));
    // Ended by the request, not killed when it went unanswered.
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);

    // Each request was carried out whole or refused as the program ended (one that came later
    // finds no program and no keyboard of its own).
    for (const std::unique_ptr<QProcess>& tool : tools) {
        ASSERT_TRUE(tool->state() == QProcess::NotRunning || tool->waitForFinished(60000));
        const std::string err = tool->readAllStandardError().toStdString();
        EXPECT_EQ(err.find("did not answer"), std::string::npos) << err;
        EXPECT_TRUE(tool->exitCode() == 0 || tool->exitCode() == 1) << err;
    }
    // The files are intact: read again, nothing is found damaged.
    const Result after = Vtctl({"--simulate", "list"});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.err, "");
}

TEST_F(VtctlTest, AProgramStartedBesideAWatchOnItsOwnTakesTheDevicesOver) {
    // No program: the watch opens the devices itself (here none are plugged in).
    StartWatch();
    const InstanceGuard guard(kInstanceGuardName);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && guard.DeviceHolderPid() != watch_.processId())
        watch_.waitForFinished(50);
    ASSERT_EQ(guard.DeviceHolderPid(), watch_.processId());

    // The program starts all the same, and the watch goes on through it.
    StartProgram();
    ASSERT_EQ(Vtctl({"profile", "keyboard", "4"}).status, 0);
    EXPECT_TRUE(WatchSays("keyboard profile 4")) << watched_;
    StopWatch(SIGTERM);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(VtctlTest, OnItsOwnWatchSeesTheSimulatedDevicesComeAndGo) {
    StartWatch({"--simulate", "--simulate-faults=mousepad:churn=700"});
    EXPECT_TRUE(WatchSays("mousepad unplugged")) << watched_;
    EXPECT_TRUE(WatchSays("mousepad plugged in", watched_.size())) << watched_;
    EXPECT_TRUE(WatchSays("mousepad unplugged", watched_.size())) << watched_;
    StopWatch(SIGINT);
    // One line per change: the two kinds of line take turns, and the keyboard stays quiet.
    std::istringstream lines(watched_);
    std::string line, previous;
    while (std::getline(lines, line)) {
        EXPECT_NE(line, previous) << watched_;
        EXPECT_TRUE(line == "mousepad unplugged" || line == "mousepad plugged in") << line;
        previous = line;
    }
}

}  // namespace
}  // namespace vt
