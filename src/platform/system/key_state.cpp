/*
 * Answers whether a key or mouse button is down by asking the X server at the moment of the call,
 * without keeping any state of its own. IsKeyDown tries the code as a mouse button first, then
 * translates it to X key symbols and looks their key codes up in the server's key map. All
 * questions go through one shared connection.
 */
#include "platform/system/key_state.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace vt {

namespace {

// One connection for the whole run: the state is asked for on every pointer event. It is left
// for the system to close at exit, when the server may already be gone.
Display* SharedDisplay() {
    static Display* display = nullptr;
    // A failed open leaves the pointer null, so the next call tries again.
    if (!display) display = XOpenDisplay(nullptr);
    return display;
}

// The key symbols that count as the given virtual key; one of them being down is enough. Empty for
// a code not known here.
std::vector<KeySym> KeySymsOf(int vk) {
    if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
    if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
    // The function keys are consecutive in both numberings: 0x74 is 4 past 0x70 and gives XK_F1 +
    // 4, which is F5.
    if (vk >= 0x70 && vk <= 0x87) return {static_cast<KeySym>(XK_F1 + (vk - 0x70))};
    switch (vk) {
        case 0x08:
            return {XK_BackSpace};
        case 0x09:
            return {XK_Tab};
        case 0x0D:
            return {XK_Return, XK_KP_Enter};
        case kVkShift:
            return {XK_Shift_L, XK_Shift_R};
        case kVkControl:
            return {XK_Control_L, XK_Control_R};
        case kVkMenu:
            // The AltGr key often carries XK_ISO_Level3_Shift instead of XK_Alt_R, so it is asked
            // for as well.
            return {XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift};
        case 0x13:
            return {XK_Pause};
        case 0x14:
            return {XK_Caps_Lock};
        case 0x1B:
            return {XK_Escape};
        case 0x20:
            return {XK_space};
        case 0x21:
            return {XK_Prior};
        case 0x22:
            return {XK_Next};
        case 0x23:
            return {XK_End};
        case 0x24:
            return {XK_Home};
        case 0x25:
            return {XK_Left};
        case 0x26:
            return {XK_Up};
        case 0x27:
            return {XK_Right};
        case 0x28:
            return {XK_Down};
        case 0x2D:
            return {XK_Insert};
        case 0x2E:
            return {XK_Delete};
        case 0x5B:
            return {XK_Super_L};
        case 0x5C:
            return {XK_Super_R};
        case 0xA0:
            return {XK_Shift_L};
        case 0xA1:
            return {XK_Shift_R};
        case 0xA2:
            return {XK_Control_L};
        case 0xA3:
            return {XK_Control_R};
        case 0xA4:
            return {XK_Alt_L};
        case 0xA5:
            return {XK_Alt_R, XK_ISO_Level3_Shift};
        default:
            return {};
    }
}

// The pointer state reports logical buttons, after the pointer mapping: button 1 is the primary
// button whichever physical button the user has made it.
unsigned ButtonMaskOf(int vk) {
    switch (vk) {
        case kVkLButton:
            return Button1Mask;
        case kVkMButton:
            return Button2Mask;
        case kVkRButton:
            return Button3Mask;
        default:
            return 0;
    }
}

}  // namespace

bool IsKeyDown(int virtualKey) {
    Display* display = SharedDisplay();
    if (!display) return false;
    // A mask of 0 means the code is no mouse button known here, and the keyboard is asked instead.
    if (const unsigned mask = ButtonMaskOf(virtualKey)) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned state = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                      &state);
        return (state & mask) != 0;
    }
    const std::vector<KeySym> syms = KeySymsOf(virtualKey);
    if (syms.empty()) return false;
    // One bit for each of the 256 possible key codes, as XQueryKeymap fills it.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (KeySym sym : syms) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        // Key code 38 is bit 6 of byte 4 (38 / 8 and 38 % 8). Code 0 means that no key of the
        // current layout carries the symbol, so it must not be looked up.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) return true;
    }
    return false;
}

}  // namespace vt
