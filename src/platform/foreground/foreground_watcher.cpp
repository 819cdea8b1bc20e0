#include "platform/foreground/foreground_watcher.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <climits>

#include "platform/foreground/process_path.h"
#include "platform/foreground/x_error_trap.h"

// Xlib last: its macros (None, Bool, Status ...) would clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vt {
namespace {

// Toolkits set _NET_WM_PID before showing a window; plain Xlib clients sometimes just after.
constexpr int kLatePidGraceMs = 1000;

QString LocalHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return QString::fromLocal8Bit(name);
}

}  // namespace

ForegroundWatcher::ForegroundWatcher(const QString& displayName, QObject* parent)
    : QObject(parent), connection_(displayName.toLocal8Bit().toStdString()) {
    if (!connection_.Usable()) return;
    display_ = connection_.Display();
    for (int screen = 0; screen < ScreenCount(display_); ++screen)
        roots_.push_back(RootWindow(display_, screen));
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    hostName_ = LocalHostName();
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ForegroundWatcher::Drain);
}

ForegroundWatcher::~ForegroundWatcher() = default;

bool ForegroundWatcher::SetActive(bool active) {
    if (!IsAvailable()) return !active;
    if (active == active_) return true;
    active_ = active;
    {
        XErrorTrap trap(display_);
        for (const unsigned long root : roots_)
            XSelectInput(display_, root, active ? SubstructureNotifyMask : NoEventMask);
    }
    if (active) {
        // The trap's round trip may have read events into Xlib's queue, which the socket no
        // longer announces.
        QTimer::singleShot(0, this, &ForegroundWatcher::Drain);
    } else {
        ForgetAll();
        Drain();
    }
    return true;
}

void ForegroundWatcher::Drain() {
    // Requests made while handling an event read further events into Xlib's queue, so the queue is
    // emptied here rather than once per socket wake-up.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (!active_ || !IsAvailable()) continue;
        switch (event.type) {
            case CreateNotify:
                OnCreated(event.xcreatewindow.window, event.xcreatewindow.override_redirect);
                break;
            case MapNotify:
                OnShown(event.xmap.window);
                break;
            case PropertyNotify:
                if (event.xproperty.atom == pidAtom_ && event.xproperty.state == PropertyNewValue)
                    OnPidChanged(event.xproperty.window);
                break;
            case DestroyNotify:
                OnDestroyed(event.xdestroywindow.window);
                break;
            default:
                break;
        }
    }
    if (!IsAvailable()) {
        // The server went away: its socket is closed and nothing will come from it any more.
        notifier_->setEnabled(false);
        active_ = false;
        pending_.clear();
        known_.clear();
    }
}

void ForegroundWatcher::OnCreated(unsigned long window, bool overrideRedirect) {
    if (overrideRedirect || pending_.contains(window) || known_.contains(window)) return;
    // Selected on the window itself, its destruction still reaches us after a window manager
    // has moved it into a frame.
    XErrorTrap trap(display_);
    XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
    if (!trap.Failed()) pending_.emplace(window, Pending{});
}

void ForegroundWatcher::OnShown(unsigned long window) {
    const auto it = pending_.find(window);
    if (it == pending_.end() || it->second.shown) return;
    it->second.shown = true;
    it->second.pidDeadline.setRemainingTime(kLatePidGraceMs);
    Resolve(window);
}

void ForegroundWatcher::OnPidChanged(unsigned long window) {
    const auto it = pending_.find(window);
    if (it == pending_.end() || !it->second.shown) return;
    if (it->second.pidDeadline.hasExpired()) {
        pending_.erase(it);
        SelectEvents(window, NoEventMask);
        return;
    }
    Resolve(window);
}

void ForegroundWatcher::OnDestroyed(unsigned long window) {
    pending_.erase(window);
    const auto it = known_.find(window);
    if (it == known_.end()) return;
    const QString path = it->second;
    known_.erase(it);
    emit WindowDestroyed(path);
}

void ForegroundWatcher::Resolve(unsigned long window) {
    qint64 pid = 0;
    {
        XErrorTrap trap(display_);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL,
                                              &type, &format, &count, &after, &data);
        if (status == Success && type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        if (trap.Failed()) pid = 0;
    }
    if (pid <= 0) return;

    pending_.erase(window);
    const QString path = pid == QCoreApplication::applicationPid() || !IsLocalClient(window)
                             ? QString()
                             : ProcessExecutablePath(pid);
    if (path.isEmpty()) {
        SelectEvents(window, NoEventMask);
        return;
    }
    SelectEvents(window, StructureNotifyMask);
    known_.emplace(window, path);
    emit WindowCreated(path);
}

bool ForegroundWatcher::IsLocalClient(unsigned long window) {
    // A process id only means something on the machine the client runs on; a client without a
    // machine name is taken as local.
    XErrorTrap trap(display_);
    XTextProperty machine{};
    if (!XGetWMClientMachine(display_, window, &machine)) return true;
    const QString name = QString::fromLocal8Bit(reinterpret_cast<const char*>(machine.value),
                                                static_cast<qsizetype>(machine.nitems));
    XFree(machine.value);
    return name.compare(hostName_, Qt::CaseInsensitive) == 0;
}

void ForegroundWatcher::SelectEvents(unsigned long window, long mask) {
    XErrorTrap trap(display_);
    XSelectInput(display_, window, mask);
}

void ForegroundWatcher::ForgetAll() {
    XErrorTrap trap(display_);
    for (const auto& [window, pending] : pending_) XSelectInput(display_, window, NoEventMask);
    for (const auto& [window, path] : known_) XSelectInput(display_, window, NoEventMask);
    pending_.clear();
    known_.clear();
}

}  // namespace vt
