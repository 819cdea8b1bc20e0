#pragma once
// A connection of our own to the X display. Xlib ends the program when a connection breaks; for
// these connections it does not: the connection is only marked lost (the server went away, for
// example an Xwayland that was stopped) and its owner stops using it. Other connections of the
// process keep Xlib's usual behaviour. GUI thread only.

#include <string>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's name behind Display

namespace vt {

class XConnection {
  public:
    // Connects to `displayName`, or to $DISPLAY when it is empty.
    explicit XConnection(const std::string& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Open and not lost.
    bool Usable() const { return display_ != nullptr && !lost_; }
    _XDisplay* Display() const { return display_; }

  private:
    static void OnLost(_XDisplay* display, void* self);

    _XDisplay* display_ = nullptr;
    bool lost_ = false;
};

}  // namespace vt
