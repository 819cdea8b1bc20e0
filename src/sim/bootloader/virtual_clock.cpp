/*
 * Keeps simulated time and runs queued events in time order; an event asked for in the past is
 * moved up to now.
 */
#include "sim/bootloader/virtual_clock.h"

#include <algorithm>

namespace vt::firmware::sim {

void VirtualClock::At(std::uint64_t when, std::function<void()> event) {
    events_.emplace(std::max(when, now_), std::move(event));
}

void VirtualClock::Process(int maxWaitMs) {
    const std::uint64_t deadline = now_ + static_cast<std::uint64_t>(std::max(maxWaitMs, 0));
    if (events_.empty() || events_.begin()->first > now_) {
        if (events_.empty() || events_.begin()->first > deadline) {
            now_ = deadline;
            return;
        }
        now_ = events_.begin()->first;
    }
    while (!events_.empty() && events_.begin()->first <= now_) {
        // Taken out of the queue before it runs, because it may add events itself; one added for
        // the current time still runs in this loop.
        auto event = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        event();
    }
}

}  // namespace vt::firmware::sim
