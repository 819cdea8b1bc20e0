#pragma once
// The desktop's keyboard auto-repeat (XKB, core keyboard), set from the keyboard's profile.
//
// Windows distinguishes a persistent setting (kept in the user's profile) from one for the running
// session only. An X server has one setting, which lasts as long as the server runs (a desktop's
// own settings service may put its value back); both kinds of change set that. What "persist"
// adds here is the value Restore returns to: Restore undoes values only shown (session-only) by
// setting the ones read when the object was made, or the ones last set with persist since.
// Without a display (or once the connection to it is lost) every call returns false and changes
// nothing.

#include <string>

#include "platform/foreground/x_connection.h"

namespace vt {

class KeyRepeat {
  public:
    // Connects to `displayName` ($DISPLAY when empty) and reads the current values.
    explicit KeyRepeat(const std::string& displayName = {});
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    bool IsAvailable() const { return connection_.Usable() && started_; }

    // The server's current delay before the first repeat and time between repeats.
    bool Read(int& delayMs, int& intervalMs) const;
    // Delay index 0..3 / speed 0..31 (see repeat_values.h). The server is changed only when its
    // value differs. True when the server now has the value.
    bool SetDelay(int delayIndex, bool persist);
    bool SetSpeed(int speed, bool persist);
    bool Restore();

  private:
    bool ReadServer(int& delayMs, int& intervalMs) const;
    bool Write(int delayMs, int intervalMs);

    XConnection connection_;
    bool started_ = false;  // XKB is there and the start values were read
    int savedDelayMs_ = 0;
    int savedIntervalMs_ = 0;
};

}  // namespace vt
