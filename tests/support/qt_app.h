#pragma once
// What the Qt tests share: the one application object of a test process and waits that keep its
// event loop running.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace vt::test {

// A QApplication for the rest of the process (platform as the environment says: offscreen under
// CTest), unless an application object exists already.
void EnsureApplication();
// A QCoreApplication for the rest of the process, unless an application object exists already.
void EnsureCoreApplication();

// Processes events until `pred` holds or `ms` passed; whether it holds.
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
