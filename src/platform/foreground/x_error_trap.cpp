/*
 * Swaps in an error handler that only sets a flag; flag and saved handler are file-wide, so
 * overlapping traps would overwrite each other's.
 */
#include "platform/foreground/x_error_trap.h"

#include <X11/Xlib.h>

namespace vt {
namespace {

XErrorHandler previousHandler = nullptr;
bool errorSeen = false;

int RecordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(_XDisplay* display) : display_(display) {
    errorSeen = false;
    previousHandler = XSetErrorHandler(&RecordError);
}

XErrorTrap::~XErrorTrap() {
    // Errors arrive asynchronously; without this wait, a late one would reach the previous
    // handler.
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
}

bool XErrorTrap::Failed() {
    XSync(display_, False);
    return errorSeen;
}

}  // namespace vt
