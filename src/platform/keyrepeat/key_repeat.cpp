/*
 * Reads and sets the X server's auto-repeat delay and interval over its own connection. The
 * constructor saves the start values, SetDelay and SetSpeed replace a saved value only when
 * persisting, and Restore writes the saved pair back. Nothing here calls Restore on destruction;
 * the caller has to.
 */
#include "platform/keyrepeat/key_repeat.h"

#include "platform/keyrepeat/repeat_values.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vt {

KeyRepeat::KeyRepeat(const std::string& displayName) : connection_(displayName) {
    if (!connection_.Usable()) return;
    int opcode = 0, event = 0, error = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    // Without a successful first read there is nothing to restore to, so the object stays
    // unavailable.
    started_ = XkbQueryExtension(connection_.Display(), &opcode, &event, &error, &major, &minor) &&
               ReadServer(savedDelayMs_, savedIntervalMs_);
}

bool KeyRepeat::Read(int& delayMs, int& intervalMs) const {
    return started_ && ReadServer(delayMs, intervalMs);
}

bool KeyRepeat::ReadServer(int& delayMs, int& intervalMs) const {
    if (!connection_.Usable()) return false;
    unsigned int delay = 0, interval = 0;
    // The connection can be lost during the request, so it is checked again before the values
    // count.
    if (!XkbGetAutoRepeatRate(connection_.Display(), XkbUseCoreKbd, &delay, &interval) ||
        !connection_.Usable())
        return false;
    delayMs = static_cast<int>(delay);
    intervalMs = static_cast<int>(interval);
    return true;
}

bool KeyRepeat::SetDelay(int delayIndex, bool persist) {
    int delayMs = 0, intervalMs = 0;
    if (!Read(delayMs, intervalMs)) return false;
    const int wanted = RepeatDelayMs(delayIndex);
    // Saved before the write, so Restore aims for this value even if the write fails.
    if (persist) savedDelayMs_ = wanted;
    // The server takes both values together, so the interval just read is sent back unchanged.
    return wanted == delayMs || Write(wanted, intervalMs);
}

bool KeyRepeat::SetSpeed(int speed, bool persist) {
    int delayMs = 0, intervalMs = 0;
    if (!Read(delayMs, intervalMs)) return false;
    // Speed 0 gives 400 ms, speed 31 gives 33 ms.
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
    Display* display = connection_.Display();
    if (!XkbSetAutoRepeatRate(display, XkbUseCoreKbd, static_cast<unsigned>(delayMs),
                              static_cast<unsigned>(intervalMs)))
        return false;
    // Waits until the server has handled the request, so a lost connection shows in the result.
    XSync(display, False);
    return connection_.Usable();
}

}  // namespace vt
