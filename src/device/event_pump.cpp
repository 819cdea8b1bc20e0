#include "device/event_pump.h"

#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

namespace vt {

namespace {

thread_local int pumpDepth = 0;

}  // namespace

bool InsideEventPump() {
    return pumpDepth > 0;
}

void PumpEvents(std::chrono::microseconds maxWait) {
    using namespace std::chrono_literals;
    ++pumpDepth;
    const auto leave = qScopeGuard([] { --pumpDepth; });
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(maxWait);
        return;
    }
    if (maxWait < 1ms) {
        // Below the timer resolution: take what is pending, then sleep out the rest.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(maxWait);
        return;
    }
    // The wake-up timer bounds the wait; any other event ends it sooner.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(std::chrono::duration_cast<std::chrono::milliseconds>(maxWait));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vt
