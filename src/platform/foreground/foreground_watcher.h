#pragma once
// Tells which programs open and close top-level windows on the desktop, so that a profile bound to
// a game can follow the game. It keeps its own connection to the X display and watches the root
// window; everything arrives on the GUI thread through the connection's socket.
//
// A window counts when it is an ordinary top-level window (not a menu or tooltip) of a local
// process other than this one, and is shown for the first time: WindowCreated then carries the
// executable of the process named by the window's _NET_WM_PID. When the id is set only after the
// window is shown, it is still taken if it comes within a short grace time. WindowDestroyed carries
// the same path when such a window is destroyed. Windows whose process cannot be looked at, or
// whose executable path is shorter than 2 or longer than 520 characters, are skipped silently.
// Windows that existed before the watcher was switched on are not reported. Do not delete the
// watcher from a slot connected to it (deleteLater is fine).

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/foreground/x_connection.h"

class QSocketNotifier;

namespace vt {

class ForegroundWatcher : public QObject {
    Q_OBJECT
  public:
    // Connects to `displayName`, or to $DISPLAY when it is empty. Starts switched off.
    explicit ForegroundWatcher(const QString& displayName = {}, QObject* parent = nullptr);
    ~ForegroundWatcher() override;

    // False when no display could be opened or the connection to it was lost; the watcher then
    // reports nothing.
    bool IsAvailable() const { return connection_.Usable(); }
    // Switches watching on or off. Off forgets every window seen so far and drops events not yet
    // delivered. Returns whether the watcher is now in the requested state (switching on fails
    // when it is not available).
    bool SetActive(bool active);
    bool IsActive() const { return active_; }

  signals:
    void WindowCreated(QString exePath);
    void WindowDestroyed(QString exePath);

  private:
    // A top-level window seen being created whose process is not known yet.
    struct Pending {
        bool shown = false;
        QDeadlineTimer pidDeadline;  // after the first showing: how long a late id is waited for
    };

    void Drain();
    void OnCreated(unsigned long window, bool overrideRedirect);
    void OnShown(unsigned long window);
    void OnPidChanged(unsigned long window);
    void OnDestroyed(unsigned long window);
    // Reads the window's process id; once it is there, the window is decided: WindowCreated when
    // it counts, otherwise it is no longer watched.
    void Resolve(unsigned long window);
    bool IsLocalClient(unsigned long window);
    void SelectEvents(unsigned long window, long mask);
    void ForgetAll();

    XConnection connection_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<unsigned long> roots_;
    unsigned long pidAtom_ = 0;
    QString hostName_;
    bool active_ = false;
    std::unordered_map<unsigned long, Pending> pending_;
    std::unordered_map<unsigned long, QString> known_;
};

}  // namespace vt
