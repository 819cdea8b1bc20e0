/*
 * Translates between Linux input key codes and keyboard scan codes with their extended and media
 * flags. Both directions use one table of exceptions and treat the remaining codes up to F12 as
 * equal. Media keys are translated only from input code to scan code.
 */
#include "platform/system/scan_codes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace vt {

namespace {

struct Mapping {
    int evdev;
    EventScanCode scan;
};

// The flag tells apart keys that share a number: keypad Enter is 28 extended, while the main Enter
// is plain 28 and needs no row. A pair of scan code and flag must stay unique among the rows that
// are not media, or the search from scan codes would find only the first.
constexpr Mapping kSpecial[] = {
    // Keys whose scan code differs from their input key code, or that carry the extended flag.
    {KEY_RIGHTSHIFT, {54, true}},
    {KEY_NUMLOCK, {69, true}},
    {KEY_PAUSE, {69, false}},
    {KEY_KPENTER, {28, true}},
    {KEY_RIGHTCTRL, {29, true}},
    {KEY_KPSLASH, {53, true}},
    {KEY_SYSRQ, {55, true}},
    {KEY_RIGHTALT, {56, true}},
    {KEY_HOME, {71, true}},
    {KEY_UP, {72, true}},
    {KEY_PAGEUP, {73, true}},
    {KEY_LEFT, {75, true}},
    {KEY_RIGHT, {77, true}},
    {KEY_END, {79, true}},
    {KEY_DOWN, {80, true}},
    {KEY_PAGEDOWN, {81, true}},
    {KEY_INSERT, {82, true}},
    {KEY_DELETE, {83, true}},
    {KEY_LEFTMETA, {91, true}},
    {KEY_RIGHTMETA, {92, true}},
    {KEY_COMPOSE, {93, true}},
    {KEY_F13, {100, false}},
    {KEY_F14, {101, false}},
    {KEY_F15, {102, false}},
    {KEY_F16, {103, false}},
    {KEY_F17, {104, false}},
    {KEY_F18, {105, false}},
    {KEY_F19, {106, false}},
    {KEY_F20, {107, false}},
    {KEY_F21, {108, false}},
    {KEY_F22, {109, false}},
    {KEY_F23, {110, false}},
    {KEY_F24, {118, false}},
    {KEY_HANJA, {241, true}},
    {KEY_HANGEUL, {242, true}},
    // Media keys: extended scan codes flagged as media.
    {KEY_PREVIOUSSONG, {16, true, true}},
    {KEY_NEXTSONG, {25, true, true}},
    {KEY_MUTE, {32, true, true}},
    {KEY_CALC, {33, true, true}},
    {KEY_PLAYPAUSE, {34, true, true}},
    {KEY_STOPCD, {36, true, true}},
    {KEY_VOLUMEDOWN, {46, true, true}},
    {KEY_VOLUMEUP, {48, true, true}},
    {KEY_HOMEPAGE, {50, true, true}},
    {KEY_SEARCH, {101, true, true}},
    {KEY_BOOKMARKS, {102, true, true}},
    {KEY_REFRESH, {103, true, true}},
    {KEY_STOP, {104, true, true}},
    {KEY_FORWARD, {105, true, true}},
    {KEY_BACK, {106, true, true}},
    {KEY_COMPUTER, {107, true, true}},
    {KEY_MAIL, {108, true, true}},
    {KEY_MEDIA, {109, true, true}},
};

// Below this code the input key code equals the plain scan code (Esc 1 .. F12 88), apart from
// the keys listed above.
constexpr int kSameCodeEnd = KEY_F12 + 1;

const Mapping* FindSpecial(int evdev) {
    for (const Mapping& m : kSpecial)
        if (m.evdev == evdev) return &m;
    return nullptr;
}

}  // namespace

// The input key code for a scan code, or 0 when there is none. Media rows are passed over, so
// extended 34 gives 0 and not KEY_PLAYPAUSE.
int EvdevFromScanCode(int scanCode, bool extended) {
    if (scanCode == 54) return KEY_RIGHTSHIFT;  // reported with or without the extended flag
    for (const Mapping& m : kSpecial)
        if (!m.scan.media && m.scan.scanCode == scanCode && m.scan.extended == extended)
            return m.evdev;
    // Plain 30 is returned as 30 (KEY_A), but extended 30 is not in the table and gives 0. A code
    // whose input key is listed above is kept out, since that key sends a different scan code or
    // flag.
    if (!extended && scanCode > 0 && scanCode < kSameCodeEnd && !FindSpecial(scanCode))
        return scanCode;
    return 0;
}

EventScanCode ScanCodeFromEvdev(int evdevCode) {
    // The table comes first because some listed keys lie in the range of equal codes: KEY_NUMLOCK
    // is 69 and would otherwise lose its extended flag.
    if (const Mapping* m = FindSpecial(evdevCode)) return m->scan;
    if (evdevCode > 0 && evdevCode < kSameCodeEnd) return {evdevCode, false, false};
    return {};
}

}  // namespace vt
