#pragma once
// The set-1 scan codes of keyboard events (with the extended-key flag, and the media flag of
// media keys) against Linux input key codes (evdev; X11 and XKB key codes are these plus 8).

namespace vt {

struct EventScanCode {
    int scanCode = 0;  // 0 when the key has no scan code here
    bool extended = false;
    bool media = false;
};

// The input key code of a plain or extended key; 0 when there is none.
int EvdevFromScanCode(int scanCode, bool extended);

// The scan code and flags of an input key code, for keyboard events taken from the system.
EventScanCode ScanCodeFromEvdev(int evdevCode);

}  // namespace vt
