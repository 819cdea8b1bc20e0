#include "platform/keyrepeat/key_repeat.h"

#include "platform/keyrepeat/repeat_values.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vt {

KeyRepeat::KeyRepeat(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return;
    int opcode = 0, event = 0, error = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    display_ = display;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) ||
        !Read(savedDelayMs_, savedIntervalMs_)) {
        display_ = nullptr;
        XCloseDisplay(display);
    }
}

KeyRepeat::~KeyRepeat() {
    if (display_) XCloseDisplay(display_);
}

bool KeyRepeat::Read(int& delayMs, int& intervalMs) const {
    if (!display_) return false;
    unsigned int delay = 0, interval = 0;
    if (!XkbGetAutoRepeatRate(display_, XkbUseCoreKbd, &delay, &interval)) return false;
    delayMs = static_cast<int>(delay);
    intervalMs = static_cast<int>(interval);
    return true;
}

bool KeyRepeat::SetDelay(int delayIndex, bool persist) {
    int delayMs = 0, intervalMs = 0;
    if (!Read(delayMs, intervalMs)) return false;
    const int wanted = RepeatDelayMs(delayIndex);
    if (persist) savedDelayMs_ = wanted;
    return wanted == delayMs || Write(wanted, intervalMs);
}

bool KeyRepeat::SetSpeed(int speed, bool persist) {
    int delayMs = 0, intervalMs = 0;
    if (!Read(delayMs, intervalMs)) return false;
    const int wanted = RepeatIntervalMs(speed);
    if (persist) savedIntervalMs_ = wanted;
    return wanted == intervalMs || Write(delayMs, wanted);
}

bool KeyRepeat::Restore() {
    int delayMs = 0, intervalMs = 0;
    if (!Read(delayMs, intervalMs)) return false;
    if (delayMs == savedDelayMs_ && intervalMs == savedIntervalMs_) return true;
    return Write(savedDelayMs_, savedIntervalMs_);
}

bool KeyRepeat::Write(int delayMs, int intervalMs) {
    if (!XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, static_cast<unsigned>(delayMs),
                              static_cast<unsigned>(intervalMs)))
        return false;
    XSync(display_, False);
    return true;
}

}  // namespace vt
