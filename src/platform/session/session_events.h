#pragma once
// SessionEvents: what the desktop session tells about sleep. The login manager announces sleep
// and resume (PrepareForSleep on the system bus).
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

  signals:
    void sleeping();
    void resumed();

  private:
    Q_SLOT void PrepareForSleep(bool start);
    void TakeDelayLock();

    struct DelayLock;
    std::unique_ptr<DelayLock> delay_;
};

}  // namespace vt
