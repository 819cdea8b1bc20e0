#include "platform/system/message_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace vt {

void PumpMessages(int ms) {
    if (!QCoreApplication::instance()) {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // A nested loop waits for events instead of spinning, and ends early when the application
    // quits: quitting ends every running loop, and a loop started after that returns at once.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    loop.exec();
}

void RestartTimer(QTimer* timer, bool force) {
    if (timer && (force || timer->isActive())) timer->start();
}

}  // namespace vt
