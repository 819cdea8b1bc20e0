#pragma once
// The desktop's lock states (Num Lock, Caps Lock, Scroll Lock) as the keyboard indicators of the
// X server show them (XKB named indicators of the core keyboard). Without a display, or once the
// connection to it is lost, every lock reads as off.

#include <array>
#include <string>

#include "platform/foreground/x_connection.h"

namespace vt {

enum class LockKey { Num = 0, Caps = 1, Scroll = 2 };

class LockIndicators {
  public:
    // Connects to `displayName` ($DISPLAY when empty).
    explicit LockIndicators(const std::string& displayName = {});
    LockIndicators(const LockIndicators&) = delete;
    LockIndicators& operator=(const LockIndicators&) = delete;

    bool IsAvailable() const { return connection_.Usable() && xkb_; }
    // Asks the server each time, so the answer follows the user's keys at once.
    bool IsOn(LockKey key) const;

  private:
    XConnection connection_;
    bool xkb_ = false;
    std::array<unsigned long, 3> names_{};  // the indicators' name atoms, by LockKey
};

}  // namespace vt
