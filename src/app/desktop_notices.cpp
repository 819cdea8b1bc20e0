/*
 * Sends short messages to the desktop's notification service and picks up the answer later, from
 * the event loop. The id the service returns for a kind goes out with the next notice of that
 * kind, so the service swaps the bubble instead of adding another.
 */
#include "app/desktop_notices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDesktopEntry = QStringLiteral("com.varkoss.Tallyhall");
const QString kIcon = QStringLiteral("varkoss-tallyhall");
constexpr int kShownMs = 6000;

}  // namespace

void DesktopNotices::Show(Kind kind, const QString& summary, const QString& body) {
    if (!bus_.isConnected()) return;
    const auto index = static_cast<std::size_t>(kind);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    call << QStringLiteral("VarkossTallyhall") << shown_[index] << kIcon << summary << body
         << QStringList() << hints << kShownMs;
    // The watcher is a child of this object, so a reply still pending at destruction cannot call
    // back into it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, index](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<quint32> reply = *finished;
                // An error reply keeps the previous id; 0, the starting value, asks for a new
                // bubble.
                if (reply.isValid()) shown_[index] = reply.value();
                finished->deleteLater();
            });
}

}  // namespace vt
