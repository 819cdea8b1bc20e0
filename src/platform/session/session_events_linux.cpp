// The login manager (org.freedesktop.login1) on the system bus.

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "platform/session/session_events.h"

namespace vt {

namespace {
constexpr int kCallTimeoutMs = 2000;
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

struct SessionEvents::DelayLock {
    int fd = -1;
    void Release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~DelayLock() { Release(); }
};

SessionEvents::SessionEvents(QObject* parent)
    : QObject(parent), delay_(std::make_unique<DelayLock>()) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(PrepareForSleep(bool)));
        TakeDelayLock();
    }
}

SessionEvents::~SessionEvents() = default;

bool SessionEvents::LoginManagerFound() {
    QDBusConnection system = QDBusConnection::systemBus();
    return system.isConnected() && system.interface() &&
           system.interface()->isServiceRegistered(kLogin).value();
}

void SessionEvents::TakeDelayLock() {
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
        emit sleeping();
        delay_->Release();
    } else {
        TakeDelayLock();
        emit resumed();
    }
}

}  // namespace vt
