#pragma once
// SessionEvents: what the desktop session tells about sleep and the screen lock. The login
// manager announces sleep and resume (PrepareForSleep on the system bus) and asks the session's
// lock screen to lock and unlock it; screen savers on the session bus (the freedesktop one and
// GNOME's) say when they become active. The lock counts as on while any of them says so.
//
// While sleep has not begun, a delay lock is held so that `sleeping` is handled before the
// machine sleeps: the lock ends when the handlers of `sleeping` have returned. Where there is no
// login manager or no bus, nothing is ever signalled.

#include <QObject>
#include <QString>
#include <memory>

namespace vt {

class SessionEvents : public QObject {
    Q_OBJECT
  public:
    explicit SessionEvents(QObject* parent = nullptr);
    ~SessionEvents() override;

    // Whether the login manager answers on the system bus.
    static bool LoginManagerFound();
    bool Locked() const { return loginLocked_ || saverActive_; }

  signals:
    void sleeping();
    void resumed();
    void lockChanged(bool locked);

  private:
    Q_SLOT void PrepareForSleep(bool start);
    Q_SLOT void SessionLock();
    Q_SLOT void SessionUnlock();
    Q_SLOT void ScreenSaverActive(bool active);
    void SetLoginLocked(bool locked);
    void TakeDelayLock();

    struct DelayLock;
    std::unique_ptr<DelayLock> delay_;
    bool loginLocked_ = false;
    bool saverActive_ = false;
};

}  // namespace vt
