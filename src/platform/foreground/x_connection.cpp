#include "platform/foreground/x_connection.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace vt {
namespace {

std::vector<Display*> ownDisplays;
XIOErrorHandler otherDisplaysHandler = nullptr;

// Process-wide: Xlib's default handler would print and exit for any connection. For ours it only
// returns, and the connection's exit handler (OnLost) marks it lost.
int OnIoError(Display* display) {
    if (std::find(ownDisplays.begin(), ownDisplays.end(), display) != ownDisplays.end()) return 0;
    return otherDisplaysHandler ? otherDisplaysHandler(display) : 0;
}

}  // namespace

XConnection::XConnection(const std::string& displayName) {
    display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display_) return;
    static const bool handlerInstalled = [] {
        otherDisplaysHandler = XSetIOErrorHandler(&OnIoError);
        return true;
    }();
    (void)handlerInstalled;
    ownDisplays.push_back(display_);
    XSetIOErrorExitHandler(display_, &XConnection::OnLost, this);
}

XConnection::~XConnection() {
    if (!display_) return;
    XCloseDisplay(display_);
    ownDisplays.erase(std::find(ownDisplays.begin(), ownDisplays.end(), display_));
}

void XConnection::OnLost(_XDisplay*, void* self) {
    static_cast<XConnection*>(self)->lost_ = true;
}

}  // namespace vt
