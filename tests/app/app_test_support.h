#pragma once
// What the application tests share: the one QApplication of the test process and a wait that
// keeps the event loop running.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace vt::test {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    (void)app;
}

template <typename Pred>
bool WaitFor(Pred pred, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Runs `action` once, from the event loop, as soon as `ready` holds (checked every 10 ms): for
// acting inside a modal window that opens after events were processed on the way to it.
template <typename Ready, typename Action>
void WhenReady(Ready ready, Action action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        if (!ready()) return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

}  // namespace vt::test
