#pragma once
// Waiting without blocking the GUI thread: the device transfers process pending events (input
// reports, hot-plug, timers) while they wait for an answer or for their turn on the wire.

#include <chrono>

namespace vt {

// Processes the pending events; when none is pending, waits at most `maxWait` for one.
void PumpEvents(std::chrono::microseconds maxWait);

// True while a PumpEvents call is under way on this thread: an event handled now interrupts a
// device transfer's wait, and a command of its own would take that transfer's answer.
bool InsideEventPump();

}  // namespace vt
