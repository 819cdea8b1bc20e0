#pragma once
// A virtual clock with an event queue: the simulated devices schedule their replies and their
// comings and goings on it, and the test link runs them while the engine processes messages.

#include <cstdint>
#include <functional>
#include <map>

namespace vt::firmware::sim {

class VirtualClock {
  public:
    std::uint64_t Now() const { return now_; }
    // Events at the same time run in the order they were added.
    void At(std::uint64_t when, std::function<void()> event);
    void After(std::uint64_t delayMs, std::function<void()> event) {
        At(now_ + delayMs, std::move(event));
    }
    // Runs the events that are due; when none is, moves the clock to the earliest event within
    // maxWaitMs and runs what is due then, or else moves it on by maxWaitMs.
    void Process(int maxWaitMs);
    void Advance(std::uint64_t ms) { now_ += ms; }
    // A fresh handle for a HID device that appears on the bus.
    int NewHandle() { return ++lastHandle_; }

  private:
    std::uint64_t now_ = 0;
    int lastHandle_ = 0;
    std::multimap<std::uint64_t, std::function<void()>> events_;
};

}  // namespace vt::firmware::sim
