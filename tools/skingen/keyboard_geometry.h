#pragma once
// Where the keys of the keyboard drawing lie: the 119 key elements in index order, their caps in
// key units (ANSI and ISO), the lower part of the ISO Enter, the four state LEDs, and the
// conversion from units to sheet pixels for a keyboard body of a given size.

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <vector>

#include "device/keyboard/key_elements.h"

namespace vt::skingen::keys {

// Key area in key units: x from 0 (the macro column) to 23.75, y from the top strip (-0.85)
// to the bottom row's lower edge (6.25).
constexpr double kLeft = 0.0, kRight = 23.75, kTop = -0.85, kBottom = 6.25;
constexpr double kPadUnits = 0.45;  // body margin around the keys

struct KeySpec {
    const char* name;
    double x, y, w, h;
};

enum class Fit { Both, AnsiOnly, IsoOnly };

struct Placed {
    KeySpec key;
    Fit fit;
};

// The 119 key elements in index order (the index is the key-to-LED table's index).
inline constexpr const auto& kKeyNames = keyboard::kKeyElementNames;
// Every cap; a key with a different cap on ANSI and ISO layouts is listed once for each.
const std::vector<Placed>& Geometry();
bool Fits(Fit f, bool iso);

// The lower part of the ISO Enter, linked to KEY_ENTER by the program.
inline constexpr KeySpec kEnterExt{"KEY_ENTER_EXT", 15.0, 3.25, 1.25, 1};
inline constexpr KeySpec kIsoEnterTop{"KEY_ENTER", 14.75, 2.25, 1.5, 1};

struct LedSpec {
    const char* name;
    const char* glyph;
};
extern const LedSpec kLeds[4];

// Units to pixels for one keyboard body.
struct Frame {
    double unit;
    QPointF origin;  // pixel position of unit (0, 0)
    double gap;      // space between caps
};

Frame FrameFor(const QRect& body);
QRectF Units(const Frame& f, double x, double y, double w, double h);
// Cap rectangles snap to whole pixels so that the element lines match the drawing exactly.
QRect Cap(const Frame& f, const KeySpec& k);
// The plate around a cap that belongs to its key (half the gap).
int Rim(const Frame& f);
QRect LedRect(const Frame& f, int i);
// The L-shaped outline of the ISO Enter cap.
QPainterPath IsoEnterShape(const Frame& f);

}  // namespace vt::skingen::keys
