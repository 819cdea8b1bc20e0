#pragma once
// Takes the keyboard for a key edit or a macro recording: an X keyboard grab on a window of ours,
// made on a connection of this object's own, so typed keys reach the caller and not the window's
// controls or any other program. Each key press and release is handed to the callback with the X
// server's time stamp and the key's code in our numbering (platform/key_names.h); auto-repeated
// presses are marked (XKB detectable auto-repeat leaves out the releases between them).
//
// The caller watches FileDescriptor() (a QSocketNotifier, for example) and calls Pump() when it
// is readable; Pump() also picks up events Xlib has already read. Standard C++ and Xlib only.
// GUI thread only; several objects may hold grabs in turn, the server lets one at a time succeed.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foreground/x_connection.h"

namespace vt {

struct CapturedKey {
    bool press = false;         // false: a release
    bool autoRepeat = false;    // a press the key's auto-repeat made
    std::uint32_t time = 0;     // the X server's time stamp, ms
    std::uint16_t keyCode = 0;  // our key code; 0 for a key we have no code for
    int scanCode = 0;           // set-1 scan code (0 when unknown)
    bool extended = false;      // the scan code's extended-key flag
    bool media = false;         // a media key
};

class KeyCapture {
  public:
    using Handler = std::function<void(const CapturedKey&)>;

    // Connects to `displayName` ($DISPLAY when empty); the grab is taken only by Start().
    explicit KeyCapture(Handler handler, const std::string& displayName = {});
    ~KeyCapture();
    KeyCapture(const KeyCapture&) = delete;
    KeyCapture& operator=(const KeyCapture&) = delete;

    // Grabs the keyboard for the (viewable) X window `windowId`. False when there is no usable
    // display or the server refuses the grab (another client holds it, the window is not
    // viewable); nothing is held then. Starting again while active first lets the old grab go.
    bool Start(unsigned long windowId);
    // Lets the keyboard go. Safe to call at any time and more than once.
    void Stop();
    bool Active() const { return active_; }

    // The connection's socket, -1 without a display.
    int FileDescriptor() const;
    // Hands every key event waiting on the connection to the handler; drops other events.
    void Pump();

  private:
    Handler handler_;
    XConnection connection_;
    bool active_ = false;
    bool detectableRepeat_ = false;
    unsigned heldKeys_[8] = {};  // X key codes 0..255 pressed during the grab, one bit each
};

}  // namespace vt
