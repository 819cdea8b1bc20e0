#pragma once
// Catches the X errors of the requests made while it lives instead of letting Xlib's default
// handler end the program: a window of another client can vanish between the event that named it
// and our request about it. The previous handler is back when the trap ends. GUI thread only;
// traps do not nest.

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's name behind Display

namespace vt {

class XErrorTrap {
  public:
    explicit XErrorTrap(_XDisplay* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer every request made so far; true when one of them failed.
    bool Failed();

  private:
    _XDisplay* display_;
};

}  // namespace vt
