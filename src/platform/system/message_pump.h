#pragma once
// Waiting without blocking the event loop, and timer helpers.

class QTimer;

namespace vt {

// Processes events (timers, input reports, painting, hot-plug) until `ms` milliseconds have
// passed or the application quits, sleeping while there is nothing to do. Without an
// application object it only sleeps.
void PumpMessages(int ms);

// Restarts the interval of a running timer, or of any timer when `force` is set.
void RestartTimer(QTimer* timer, bool force);

}  // namespace vt
