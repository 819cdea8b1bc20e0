// The login manager (org.freedesktop.login1) on the system bus and the screen savers on the
// session bus.

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include "platform/session/session_events.h"

namespace vt {

namespace {
// Upper limit for one blocking call to the login manager. The constructor makes up to two of them,
// GetSession and Inhibit, so a login manager that does not answer can hold up its caller for about
// four seconds.
constexpr int kCallTimeoutMs = 2000;
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// The object of this process's login session: the one XDG_SESSION_ID names, else the one the
// login manager finds for the caller.
QString SessionPath(QDBusConnection& bus) {
    QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) id = QStringLiteral("auto");
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSession"));
    call << id;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // An empty path makes the constructor leave out the lock and unlock signals; sleep and resume
    // are still followed.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusObjectPath>().path();
}
}  // namespace

// Owns the descriptor that Inhibit() returned. The login manager holds sleep back until it is
// closed, so closing it is the signal that the program is ready; -1 means no lock is held.
struct SessionEvents::DelayLock {
    int fd = -1;
    void Release() {
        if (fd >= 0) ::close(fd);
        // The reset lets the destructor run after an earlier Release without closing the number
        // twice, and tells TakeDelayLock that a new lock is needed.
        fd = -1;
    }
    ~DelayLock() { Release(); }
};

SessionEvents::SessionEvents(QObject* parent)
    : QObject(parent), delay_(std::make_unique<DelayLock>()) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        // The connection is made by name, so the slot's signature has to match what the signal
        // carries: one bool, true before sleep and false after it.
        system.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(PrepareForSleep(bool)));
        const QString session = SessionPath(system);
        const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
        if (!session.isEmpty()) {
            system.connect(kLogin, session, sessionInterface, QStringLiteral("Lock"), this,
                           SLOT(SessionLock()));
            system.connect(kLogin, session, sessionInterface, QStringLiteral("Unlock"), this,
                           SLOT(SessionUnlock()));
        }
        // Taken after PrepareForSleep is connected: that slot is what releases the lock, and
        // without it each sleep would wait until the login manager's own time limit.
        TakeDelayLock();
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const char* name : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
            const QString service = QString::fromLatin1(name);
            // Both screen savers use their service name as the object path too:
            // org.gnome.ScreenSaver becomes /org/gnome/ScreenSaver. The replacement works on a
            // copy, as `service` is still needed below.
            const QString path = QLatin1Char('/') + QString(service).replace(QLatin1Char('.'), '/');
            session.connect(service, path, service, QStringLiteral("ActiveChanged"), this,
                            SLOT(ScreenSaverActive(bool)));
        }
    }
}

// Defined here because unique_ptr needs the complete DelayLock to delete it; destroying it also
// closes a lock still held.
SessionEvents::~SessionEvents() = default;

bool SessionEvents::LoginManagerFound() {
    QDBusConnection system = QDBusConnection::systemBus();
    return system.isConnected() && system.interface() &&
           system.interface()->isServiceRegistered(kLogin).value();
}

void SessionEvents::TakeDelayLock() {
    // One lock at a time: taking a second would overwrite the first descriptor, which would then
    // stay open and go on delaying sleep.
    if (delay_->fd >= 0) return;
    QDBusConnection system = QDBusConnection::systemBus();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QCoreApplication::applicationName()
         << QStringLiteral("Ends the devices' live lighting before sleep")
         << QStringLiteral("delay");
    const QDBusMessage reply = system.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const auto descriptor = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    // The message keeps its own copy of the descriptor; ours stays open until released.
    if (descriptor.isValid()) delay_->fd = ::dup(descriptor.fileDescriptor());
}

void SessionEvents::PrepareForSleep(bool start) {
    if (start) {
        // Directly connected handlers run inside this emit, so the lock is still held while they
        // work. A queued handler would run only after the release and could miss the sleep.
        emit sleeping();
        delay_->Release();
    } else {
        // The previous lock was given up for the sleep just ended. The new one is taken before the
        // handlers of `resumed` run, so that a sleep following quickly is delayed as well.
        TakeDelayLock();
        emit resumed();
    }
}

void SessionEvents::SessionLock() {
    SetLoginLocked(true);
}

void SessionEvents::SessionUnlock() {
    SetLoginLocked(false);
}

void SessionEvents::SetLoginLocked(bool locked) {
    // The signal follows the combined state, not one source: when a screen saver is already
    // active, a login lock changes loginLocked_ but Locked() stays true, and nothing is emitted.
    const bool before = Locked();
    loginLocked_ = locked;
    // An unlock by the login manager ends what a screen saver said as well.
    if (!locked) saverActive_ = false;
    if (Locked() != before) emit lockChanged(Locked());
}

void SessionEvents::ScreenSaverActive(bool active) {
    const bool before = Locked();
    saverActive_ = active;
    // The screen saver's end clears the login lock too, so a session whose lock screen sends no
    // Unlock does not stay locked here.
    if (!active) loginLocked_ = false;
    if (Locked() != before) emit lockChanged(Locked());
}

}  // namespace vt
