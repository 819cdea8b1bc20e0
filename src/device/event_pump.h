#pragma once
// Waiting without blocking the GUI thread: the device transfers process pending events (input
// reports, hot-plug, timers) while they wait for an answer or for their turn on the wire.

#include <chrono>

namespace vt {

// Processes the pending events; when none is pending, waits at most `maxWait` for one.
void PumpEvents(std::chrono::microseconds maxWait);

}  // namespace vt
