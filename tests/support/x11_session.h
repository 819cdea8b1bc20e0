#pragma once
// A private X server for the tests whose behaviour depends on X: an Xvfb, the process's
// QApplication on it (xcb), and a second connection that sends input through XTest, as a user's
// pointer and keyboard would. Without Xvfb installed nothing starts (Installed() says so).

#include <QPoint>
#include <memory>
#include <string>

#include "support/xvfb_server.h"

class QApplication;
typedef struct _XDisplay Display;

namespace vt::test {

class X11Session {
  public:
    explicit X11Session(const char* applicationName);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    static bool Installed() { return XvfbServer::Installed(); }
    // The server, the application and the input connection are up.
    bool Running() const { return input_ != nullptr; }
    Display* Input() const { return input_; }

    // XTest input, sent at once; the server handles each event `delayMs` after it arrives.
    void MoveTo(QPoint global, unsigned long delayMs = 0);
    void Button(unsigned button, bool down, unsigned long delayMs = 0);
    void Key(unsigned long keysym, bool down, unsigned long delayMs = 0);

  private:
    std::string name_;
    char* argv_[2] = {nullptr, nullptr};
    int argc_ = 1;
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<QApplication> app_;
    Display* input_ = nullptr;
};

}  // namespace vt::test
