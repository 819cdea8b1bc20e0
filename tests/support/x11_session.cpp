/*
 * Starts a private server, the Qt application and a separate input connection in that order,
 * stopping when the server is absent or does not run. Input events go through that connection,
 * which stays null after an early stop, so Running() must hold before any are sent.
 */
#include "support/x11_session.h"

#include <QApplication>
#include <QByteArray>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vt::test {

X11Session::X11Session(const char* applicationName) : name_(applicationName) {
    if (!Installed()) return;
    server_ = std::make_unique<XvfbServer>();
    if (!server_->Running()) return;
    // Qt reads both variables while QApplication is constructed, so they must be set first.
    qputenv("DISPLAY", QByteArray::fromStdString(server_->Display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    argv_[0] = name_.data();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    input_ = XOpenDisplay(server_->Display().c_str());
}

// The application goes before its server: Qt ends the process when its display goes away.
X11Session::~X11Session() {
    if (input_ != nullptr) XCloseDisplay(input_);
    app_.reset();
    server_.reset();
}

void X11Session::MoveTo(QPoint global, unsigned long delayMs) {
    XTestFakeMotionEvent(input_, -1, global.x(), global.y(), delayMs);
    XFlush(input_);
}

void X11Session::Button(unsigned button, bool down, unsigned long delayMs) {
    XTestFakeButtonEvent(input_, button, down ? True : False, delayMs);
    XFlush(input_);
}

void X11Session::Key(unsigned long keysym, bool down, unsigned long delayMs) {
    // XTest takes keycodes, so the keysym is mapped first.
    XTestFakeKeyEvent(input_, XKeysymToKeycode(input_, keysym), down ? True : False, delayMs);
    XFlush(input_);
}

}  // namespace vt::test
