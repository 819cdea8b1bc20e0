/*
 * Holds the key positions and turns them into pixels. Positions are in key pitches, with x = 0 at
 * the macro column and y = 0 at the function row; the strip above has negative y. FrameFor fits
 * this grid to a body rectangle, Units converts an area to pixels, and Cap, LedRect and
 * IsoEnterShape build the final shapes from it. One list serves both ANSI and ISO, so callers must
 * filter it with Fits or they get overlapping caps.
 */
#include "keyboard_geometry.h"

#include <algorithm>
#include <cmath>

namespace vt::skingen::keys {

// Built once on the first call and shared afterwards. For a given layout at most one entry per
// name passes Fits, which lets callers stop at the first match.
const std::vector<Placed>& Geometry() {
    static const std::vector<Placed> keys = [] {
        std::vector<Placed> k;
        auto add = [&](const char* n, double x, double y, double w = 1, double h = 1,
                       Fit f = Fit::Both) {
            k.push_back({{n, x, y, w, h}, f});
        };
        // top strip above the navigation block
        add("KEY_LIGHT_MODE", 16.5, -0.85, 1, 0.6);
        add("KEY_KEY_LOCK", 17.5, -0.85, 1, 0.6);
        add("KEY_WIN_LOCK", 18.5, -0.85, 1, 0.6);
        // function row
        add("KEY_ESC", 1.25, 0);
        for (int i = 0; i < 12; ++i) {
            static const char* const f[12] = {"KEY_F1", "KEY_F2",  "KEY_F3",  "KEY_F4",
                                              "KEY_F5", "KEY_F6",  "KEY_F7",  "KEY_F8",
                                              "KEY_F9", "KEY_F10", "KEY_F11", "KEY_F12"};
            // The integer division adds half a unit after every four keys: F5 (i = 4) lands at
            // 3.25 + 4 + 0.5 = 7.75. F12 starts at 15.25 and so ends at 16.25, level with the
            // right edge of Backspace.
            add(f[i], 3.25 + i + (i / 4) * 0.5, 0);
        }
        add("KEY_PRINTSCREEN", 16.5, 0);
        add("KEY_SCROLLLOCK", 17.5, 0);
        add("KEY_PAUSEBREAK", 18.5, 0);
        add("KEY_MUTE", 19.75, 0);
        add("KEY_PREV_TRACK", 20.75, 0);
        add("KEY_PLAY_PAUSE", 21.75, 0);
        add("KEY_NEXT_TRACK", 22.75, 0);
        // macro column
        for (int i = 0; i < 5; ++i) {
            static const char* const m[5] = {"KEY_M1", "KEY_M2", "KEY_M3", "KEY_M4", "KEY_M5"};
            add(m[i], 0, 1.25 + i);
        }
        // number row
        const double r1 = 1.25, r2 = 2.25, r3 = 3.25, r4 = 4.25, r5 = 5.25;
        static const char* const numbers[13] = {"KEY_GRAVE_ACCENT",
                                                "KEY_1",
                                                "KEY_2",
                                                "KEY_3",
                                                "KEY_4",
                                                "KEY_5",
                                                "KEY_6",
                                                "KEY_7",
                                                "KEY_8",
                                                "KEY_9",
                                                "KEY_0",
                                                "KEY_DASH",
                                                "KEY_EQU"};
        for (int i = 0; i < 13; ++i) add(numbers[i], 1.25 + i, r1);
        // The rows of the main block all end at x = 16.25, here 14.25 + 2. When a width changes,
        // the other keys in its row have to make up for it.
        add("KEY_BACKSPACE", 14.25, r1, 2);
        add("KEY_INSERT", 16.5, r1);
        add("KEY_HOME", 17.5, r1);
        add("KEY_PAGEUP", 18.5, r1);
        add("KEY_NUMLOCK", 19.75, r1);
        add("KEY_NDIV", 20.75, r1);
        add("KEY_NMUL", 21.75, r1);
        add("KEY_NSUB", 22.75, r1);
        // upper letter row
        add("KEY_TAB", 1.25, r2, 1.5);
        static const char* const upper[12] = {"KEY_Q", "KEY_W", "KEY_E",         "KEY_R",
                                              "KEY_T", "KEY_Y", "KEY_U",         "KEY_I",
                                              "KEY_O", "KEY_P", "KEY_LBRACKETS", "KEY_RBRACKETS"};
        for (int i = 0; i < 12; ++i) add(upper[i], 2.75 + i, r2);
        add("KEY_BACK_OBLIQUELINE", 14.75, r2, 1.5, 1, Fit::AnsiOnly);
        // The upper part of the ISO Enter takes the place of the ANSI backslash key; callers add
        // the lower part themselves.
        add("KEY_ENTER", 14.75, r2, 1.5, 1, Fit::IsoOnly);
        add("KEY_DELETE", 16.5, r2);
        add("KEY_END", 17.5, r2);
        add("KEY_PAGEDOWN", 18.5, r2);
        add("KEY_N7", 19.75, r2);
        add("KEY_N8", 20.75, r2);
        add("KEY_N9", 21.75, r2);
        // Two rows high, from 2.25 to 4.25, so the home row has no key in this column. KEY_NENTER
        // does the same for the two rows below.
        add("KEY_NADD", 22.75, r2, 1, 2);
        // home row
        add("KEY_CAPSLOCK", 1.25, r3, 1.75);
        static const char* const home[11] = {"KEY_A",
                                             "KEY_S",
                                             "KEY_D",
                                             "KEY_F",
                                             "KEY_G",
                                             "KEY_H",
                                             "KEY_J",
                                             "KEY_K",
                                             "KEY_L",
                                             "KEY_SEMICOLON",
                                             "KEY_QUOTATION_MARK"};
        for (int i = 0; i < 11; ++i) add(home[i], 3.0 + i, r3);
        add("KEY_ENTER", 14.0, r3, 2.25, 1, Fit::AnsiOnly);
        // Ends at x = 15, which leaves the space up to 16.25 free for the lower part of the ISO
        // Enter.
        add("KEY_BACK_OBLIQUELINE1", 14.0, r3, 1, 1, Fit::IsoOnly);
        add("KEY_N4", 19.75, r3);
        add("KEY_N5", 20.75, r3);
        add("KEY_N6", 21.75, r3);
        // lower letter row
        add("KEY_LSHIFT", 1.25, r4, 2.25, 1, Fit::AnsiOnly);
        // The short Shift ends at 2.5 and the extra key fills 2.5 to 3.5, so the letters after it
        // start at 3.5 in both layouts.
        add("KEY_LSHIFT", 1.25, r4, 1.25, 1, Fit::IsoOnly);
        add("KEY_NONUS_BACK_OBLIQUELINE", 2.5, r4, 1, 1, Fit::IsoOnly);
        static const char* const lower[10] = {"KEY_Z",   "KEY_X",          "KEY_C", "KEY_V",
                                              "KEY_B",   "KEY_N",          "KEY_M", "KEY_COMMA",
                                              "KEY_DOT", "KEY_OBLIQUELINE"};
        for (int i = 0; i < 10; ++i) add(lower[i], 3.5 + i, r4);
        add("KEY_RSHIFT", 13.5, r4, 2.75);
        add("KEY_UP", 17.5, r4);
        add("KEY_N1", 19.75, r4);
        add("KEY_N2", 20.75, r4);
        add("KEY_N3", 21.75, r4);
        add("KEY_NENTER", 22.75, r4, 1, 2);
        // bottom row
        add("KEY_LCTRL", 1.25, r5, 1.25);
        add("KEY_LWIN", 2.5, r5, 1.25);
        add("KEY_LALT", 3.75, r5, 1.25);
        add("KEY_SPACE", 5.0, r5, 6);
        add("KEY_RALT", 11.0, r5);
        add("KEY_RWIN", 12.0, r5);
        add("KEY_FN", 13.0, r5);
        add("KEY_APP", 14.0, r5);
        add("KEY_RCTRL", 15.0, r5, 1.25);
        add("KEY_LEFT", 16.5, r5);
        add("KEY_DOWN", 17.5, r5);
        add("KEY_RIGHT", 18.5, r5);
        add("KEY_N0", 19.75, r5, 2);
        add("KEY_NDOT", 21.75, r5);
        return k;
    }();
    return keys;
}

// The index matters: LedRect places entry i, and callers pair that rectangle with the name and
// glyph found here.
const LedSpec kLeds[4] = {{"STATE_LED_NUM_LOCK", "1"},
                          {"STATE_LED_CAPS_LOCK", "A"},
                          {"STATE_LED_SCROLL_LOCK", "S"},
                          {"STATE_LED_WIN_LOCK", "W"}};

bool Fits(Fit f, bool iso) {
    return f == Fit::Both || (iso ? f == Fit::IsoOnly : f == Fit::AnsiOnly);
}

// The unit comes from the width only. The origin is the pixel position of grid point (0, 0), set
// so that kTop falls one padding below the body's top edge. The gap is at least 2, so half of it
// is never 0: unit 40 gives 4.8, rounded to 5, while unit 10 gives 1, raised to 2.
Frame FrameFor(const QRect& body) {
    const double unit = body.width() / (kRight - kLeft + 2 * kPadUnits);
    Frame f;
    f.unit = unit;
    f.origin = QPointF(body.left() + kPadUnits * unit, body.top() + (kPadUnits - kTop) * unit);
    f.gap = std::max(2.0, std::round(unit * 0.12));
    return f;
}

QRectF Units(const Frame& f, double x, double y, double w, double h) {
    return QRectF(f.origin.x() + x * f.unit, f.origin.y() + y * f.unit, w * f.unit, h * f.unit);
}

// Edges are rounded before the inset, so two neighbours round their shared edge alike. With the
// origin at 0, unit 40 and gap 5, a key at x = 1.25 spans 50 to 90; half the gap is cut to 2,
// giving 52 to 88. The last pixel is 87, because a QRect built from two points includes both.
QRect Cap(const Frame& f, const KeySpec& k) {
    const QRectF u = Units(f, k.x, k.y, k.w, k.h);
    const int half = static_cast<int>(f.gap / 2);
    const int l = static_cast<int>(std::lround(u.left())) + half;
    const int t = static_cast<int>(std::lround(u.top())) + half;
    const int r = static_cast<int>(std::lround(u.right())) - half;
    const int b = static_cast<int>(std::lround(u.bottom())) - half;
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// Must stay equal to the inset in Cap: a cap grown by its rim then reaches exactly to the edge of
// its grid cell.
int Rim(const Frame& f) {
    return static_cast<int>(f.gap / 2);
}

// The lenses are one unit apart, like the number pad columns, and sit in the strip above them.
// toAlignedRect rounds outwards, so a lens does not vanish at small sizes.
QRect LedRect(const Frame& f, int i) {
    const QRectF u = Units(f, 19.95 + i * 1.0, -0.68, 0.5, 0.28);
    return u.toAlignedRect();
}

QPainterPath IsoEnterShape(const Frame& f) {
    const QRect top = Cap(f, kIsoEnterTop);
    const QRect low = Cap(f, kEnterExt);
    QPainterPath a;
    a.addRect(QRectF(top).adjusted(0, 0, 1, 1));
    QPainterPath b;
    // The lower part starts at the upper part's last pixel row and so bridges the gap between the
    // two key rows. The overlap lets the union become a single outline without a seam.
    b.addRect(QRectF(low.left(), top.bottom(), low.width(), low.bottom() - top.bottom() + 1));
    return a.united(b).simplified();
}

}  // namespace vt::skingen::keys
