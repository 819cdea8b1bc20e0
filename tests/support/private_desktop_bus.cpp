/*
 * Brings up two D-Bus daemons and the desktop services mocked on them, then lets a test trigger
 * sleep, lock and screen saver events through blocking calls. The constructor runs in a fixed
 * order: buses, environment, application object, mock services, login session, each step relying
 * on the one before. The first failure sets error_ and ends the sequence. Each started process is
 * recorded in processes_, which the destructor works through backwards.
 */
#include "support/private_desktop_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QThread>
#include <QVariantList>
#include <chrono>
#include <fstream>

#include "support/qt_app.h"

// POSIX leaves this declaration to the program. Start hands it to each child, so processes started
// after the qputenv calls see the private bus addresses.
extern char** environ;

namespace vt::test {

namespace {

// Bounds each single wait or call, not the whole start, which can take several times as long.
constexpr int kStartMs = 60000;
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// The distribution's interpreter, which has python3-dbusmock (a Python of one's own may not).
constexpr const char* kPython = "/usr/bin/python3";

// Everything allowed: the tests are the only clients.
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=SOCKET</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// An error reply or a timeout comes back as a message of another type, so both give false. The
// reply's content is dropped.
bool Call(QDBusConnection bus, const QDBusMessage& call) {
    return bus.call(call, QDBus::Block, kStartMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

PrivateDesktopBus::PrivateDesktopBus(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string system = StartBus(folder, "system");
    const std::string session = system.empty() ? std::string() : StartBus(folder, "session");
    // Covers both buses: when the system bus fails, the session bus is not tried and its address
    // stays empty.
    if (session.empty()) {
        error_ = QStringLiteral("dbus-daemon did not come up");
        return;
    }
    // Must precede the application object and the first use of systemBus() or sessionBus(): Qt
    // keeps those connections for the whole process, so a later change of address would not move
    // them.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray::fromStdString(system));
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(session));
    qputenv("XDG_SESSION_ID", kSessionId);
    EnsureApplication();
    if (!Start({kPython, "-m", "dbusmock", "--template", "logind"}) ||
        !Start({kPython, "-m", "dbusmock", "--template", "gnome_screensaver"}))
        return;
    // A started process has not necessarily claimed its bus name yet, and a call sent before that
    // could find no service.
    if (!WaitForName(true, kLogin) ||
        !WaitForName(false, QStringLiteral("org.gnome.ScreenSaver"))) {
        error_ = QStringLiteral("the dbusmock templates did not come up (python3-dbusmock)");
        return;
    }
    QDBusMessage add =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kMock, QStringLiteral("AddSession"));
    // The order is id, seat, user id, user name, active. The cast matters because D-Bus arguments
    // are typed, and uint travels as an unsigned 32-bit number.
    add << QString::fromLatin1(kSessionId) << QStringLiteral("seat0")
        << static_cast<uint>(::getuid()) << QStringLiteral("tester") << true;
    if (!Call(QDBusConnection::systemBus(), add)) error_ = QStringLiteral("AddSession failed");
}

// Going backwards ends the mock services before the buses they are connected to. The negative pid
// signals the whole process group, and waitpid blocks until the child is gone and reaped.
PrivateDesktopBus::~PrivateDesktopBus() {
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        ::kill(-*it, SIGTERM);
        ::waitpid(*it, nullptr, 0);
    }
}

// Returns as soon as the process is spawned, not when it is ready; callers wait for a socket or a
// bus name themselves.
bool PrivateDesktopBus::Start(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the spawn call. The list has to end with a
    // null pointer.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets the
    // destructor signal it as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The stand-ins log every call on standard output: not into the test's output.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Returns the error number instead of setting errno. A name without a slash, like dbus-daemon,
    // is looked up in PATH; kPython is used as it stands.
    const int failed = ::posix_spawnp(&pid, args[0], &files, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        error_ = QStringLiteral("cannot start %1").arg(QString::fromStdString(argv[0]));
        return false;
    }
    processes_.push_back(pid);
    return true;
}

// For the folder /t and the name system this writes /t/system.conf and returns
// unix:path=/t/system_bus_socket.
std::string PrivateDesktopBus::StartBus(const std::filesystem::path& folder,
                                        const std::string& name) {
    const std::filesystem::path config = folder / (name + ".conf");
    const std::filesystem::path socket = folder / (name + "_bus_socket");
    std::string text = kConfig;
    // The 6 is the length of SOCKET, a word the config text holds once.
    text.replace(text.find("SOCKET"), 6, socket.string());
    std::ofstream(config) << text;
    // With --nofork the daemon keeps the pid that Start recorded, so the destructor can end it.
    if (!Start({"dbus-daemon", "--config-file=" + config.string(), "--nofork"})) return {};
    // No application object yet: a plain wait for the socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (!std::filesystem::exists(socket)) {
        if (std::chrono::steady_clock::now() > deadline) return {};
        QThread::msleep(10);
    }
    return "unix:path=" + socket.string();
}

// The connection is tested first because interface() is null on one that is not connected.
bool PrivateDesktopBus::WaitForName(bool system, const QString& name) {
    QDBusConnection bus = system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    return bus.isConnected() &&
           WaitFor([&] { return bus.interface()->isServiceRegistered(name).value(); }, kStartMs);
}

bool PrivateDesktopBus::PrepareForSleep(bool start) {
    QDBusMessage emitIt =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kMock, QStringLiteral("EmitSignal"));
    // The mock takes an interface, a signal name, a D-Bus signature and the list of arguments; "b"
    // stands for the single boolean.
    emitIt << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
           << QStringLiteral("b") << QVariant::fromValue(QVariantList{QVariant(start)});
    return Call(QDBusConnection::systemBus(), emitIt);
}

// For the id c1 the path is /org/freedesktop/login1/session/c1, the session the constructor added.
bool PrivateDesktopBus::LockSession(bool lock) {
    const QString path = kLoginPath + QStringLiteral("/session/") + QString::fromLatin1(kSessionId);
    return Call(QDBusConnection::systemBus(),
                QDBusMessage::createMethodCall(
                    kLogin, path, QStringLiteral("org.freedesktop.login1.Session"),
                    lock ? QStringLiteral("Lock") : QStringLiteral("Unlock")));
}

// Goes over the session bus, unlike the two login manager calls.
bool PrivateDesktopBus::ScreenSaverActive(bool active) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
        QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("SetActive"));
    call << active;
    return Call(QDBusConnection::sessionBus(), call);
}

}  // namespace vt::test
