#pragma once
// DesktopNotices: short messages in the desktop's notification bubbles, through the notification
// service of the session bus (org.freedesktop.Notifications). Where the desktop has none, or no
// session bus, nothing shows and nothing waits: a notice is only ever sent, never awaited.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <array>

namespace vt {

class DesktopNotices : public QObject {
    Q_OBJECT
  public:
    explicit DesktopNotices(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr)
        : QObject(parent), bus_(std::move(bus)) {}

    // What a notice is about: a later notice of the same kind replaces the one still shown.
    enum class Kind { kProfile, kFirmware, kUpdateCheck };
    void Show(Kind kind, const QString& summary, const QString& body);

  private:
    QDBusConnection bus_;
    std::array<quint32, 3> shown_{};  // the server's ids of the notices last shown, by kind
};

}  // namespace vt
