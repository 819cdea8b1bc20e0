// The login manager's inhibitor: Inhibit() on org.freedesktop.login1 returns a file descriptor
// that blocks the listed operations until it is closed.

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "platform/session/session_inhibitor.h"

namespace vt {

namespace {
constexpr int kCallTimeoutMs = 2000;
// Sleep and shutdown (log-out ends with one of them or with the keys a laptop has for them).
constexpr auto kWhat =
    "sleep:shutdown:idle:handle-power-key:handle-suspend-key:handle-hibernate-key:"
    "handle-lid-switch";
}  // namespace

struct SessionInhibitor::Lock {
    int fd = -1;
    ~Lock() {
        if (fd >= 0) ::close(fd);
    }
};

SessionInhibitor::SessionInhibitor(const QString& who, const QString& reason)
    : lock_(std::make_unique<Lock>()) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kWhat) << who << reason << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const auto descriptor = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    // The message keeps its own copy of the descriptor; ours stays open until we close it.
    if (descriptor.isValid()) lock_->fd = ::dup(descriptor.fileDescriptor());
}

SessionInhibitor::~SessionInhibitor() = default;

bool SessionInhibitor::Active() const {
    return lock_->fd >= 0;
}

}  // namespace vt
