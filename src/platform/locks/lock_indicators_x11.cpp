/*
 * Looks up the three indicator names as atoms once, then asks the X server for an indicator's
 * state on each query.
 */
#include "platform/locks/lock_indicators.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vt {

LockIndicators::LockIndicators(const std::string& displayName) : connection_(displayName) {
    if (!connection_.Usable()) return;
    Display* display = connection_.Display();
    int opcode = 0, event = 0, error = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return;
    // The order must match the LockKey values, which index names_.
    const char* const names[] = {"Num Lock", "Caps Lock", "Scroll Lock"};
    for (std::size_t i = 0; i < names_.size(); ++i)
        names_[i] = XInternAtom(display, names[i], False);
    // The connection may have been lost while the atoms were fetched.
    xkb_ = connection_.Usable();
}

bool LockIndicators::IsOn(LockKey key) const {
    if (!IsAvailable()) return false;
    Bool on = False;
    const Atom name = names_[static_cast<std::size_t>(key)];
    // An indicator the keyboard does not have reads as off.
    if (!XkbGetNamedIndicator(connection_.Display(), name, nullptr, &on, nullptr, nullptr))
        return false;
    return connection_.Usable() && on;
}

}  // namespace vt
