#include "platform/key_capture/key_capture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <utility>

#include "platform/key_names.h"
#include "platform/system/scan_codes.h"

namespace vt {

namespace {

// X key codes are the input key codes plus this.
constexpr int kXKeycodeOffset = 8;

// The hook flags KeyNameFromEvent reads: bit 0 the extended flag, bit 4 the media flag.
constexpr std::uint32_t kExtendedFlag = 0x01;
constexpr std::uint32_t kMediaFlag = 0x10;

CapturedKey Describe(unsigned xKeycode) {
    const EventScanCode scan = ScanCodeFromEvdev(static_cast<int>(xKeycode) - kXKeycodeOffset);
    CapturedKey key;
    key.scanCode = scan.scanCode;
    key.extended = scan.extended;
    key.media = scan.media;
    if (scan.scanCode != 0) {
        const std::uint32_t flags =
            (scan.extended ? kExtendedFlag : 0u) | (scan.media ? kMediaFlag : 0u);
        key.keyCode = KeyNameFromEvent(0, static_cast<std::uint32_t>(scan.scanCode), flags).keyCode;
    }
    return key;
}

}  // namespace

KeyCapture::KeyCapture(Handler handler, const std::string& displayName)
    : handler_(std::move(handler)), connection_(displayName) {
    if (!connection_.Usable()) return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(connection_.Display(), True, &supported);
    detectableRepeat_ = supported;
}

KeyCapture::~KeyCapture() {
    Stop();
}

bool KeyCapture::Start(unsigned long windowId) {
    Stop();
    if (!connection_.Usable() || windowId == 0) return false;
    Display* display = connection_.Display();
    const int result =
        XGrabKeyboard(display, windowId, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result != GrabSuccess || !connection_.Usable()) return false;
    active_ = true;
    for (unsigned& bits : heldKeys_) bits = 0;
    return true;
}

void KeyCapture::Stop() {
    if (!active_) return;
    active_ = false;
    if (!connection_.Usable()) return;
    XUngrabKeyboard(connection_.Display(), CurrentTime);
    // Waits for the server, so the keyboard is free for others once Stop returns.
    XSync(connection_.Display(), False);
}

int KeyCapture::FileDescriptor() const {
    return connection_.Usable() ? ConnectionNumber(connection_.Display()) : -1;
}

void KeyCapture::Pump() {
    if (!connection_.Usable()) return;
    Display* display = connection_.Display();
    while (connection_.Usable() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (!active_ || (event.type != KeyPress && event.type != KeyRelease)) continue;
        const unsigned code = event.xkey.keycode & 0xFF;
        unsigned& bits = heldKeys_[code / 32];
        const unsigned bit = 1u << (code % 32);
        CapturedKey key = Describe(code);
        key.press = event.type == KeyPress;
        key.time = static_cast<std::uint32_t>(event.xkey.time);
        // With detectable auto-repeat a held key sends presses without releases in between:
        // a press of a key that is already down is a repeat.
        key.autoRepeat = key.press && (bits & bit) != 0;
        if (key.press)
            bits |= bit;
        else
            bits &= ~bit;
        if (handler_) handler_(key);
    }
}

}  // namespace vt
