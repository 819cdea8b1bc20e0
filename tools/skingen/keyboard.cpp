/*
 * Draws the keyboard picture and produces the element rectangles and colour mask that go with it.
 * Each function derives the same Frame from the body rectangle, then walks the shared key
 * geometry, skipping caps that do not fit the layout's ANSI or ISO form. The picture, the mask and
 * the element lines line up only because they use the same Cap, Rim and LedRect results, so a
 * change to a cap's size or offset in one has to be made in the others. The ISO Enter is a special
 * case in all three.
 */
#include "keyboard.h"

#include <QPainterPath>
#include <cmath>

#include "keyboard_geometry.h"
#include "keyboard_legends.h"
#include "palette.h"

namespace vt::skingen {
namespace {

using namespace colour;
using namespace keys;

QColor LitColour(KeyLighting l, double x01, double y01) {
    switch (l) {
        case KeyLighting::Sensitivity:
            return Mix(kAccent, QColor(0x6C, 0x5B, 0xFF),
                       std::clamp(x01 * 0.9 + y01 * 0.2, 0.0, 1.0));
        case KeyLighting::Rgb:
            return QColor::fromHsvF(std::fmod(0.52 + x01 * 0.9, 1.0), 0.85, 1.0);
        default:
            return kAccent;
    }
}

// The length test keeps out the letter key KEY_M and KEY_MUTE, which share the prefix, and makes
// reading n[5] valid.
bool IsMacroKey(const std::string& n) {
    return n.size() == 6 && n.rfind("KEY_M", 0) == 0 && n[5] >= '1' && n[5] <= '5';
}

struct CapLook {
    QColor faceTop, faceBottom, side, edge, legend;
};

CapLook LookFor(State s, KeyLighting l, bool macro) {
    CapLook c{QColor(0x2C, 0x32, 0x3B), QColor(0x22, 0x27, 0x2F), QColor(0x0F, 0x12, 0x16),
              QColor(0x38, 0x40, 0x4B), QColor(0xC4, 0xCC, 0xD6)};
    if (l == KeyLighting::MacroKeys && !macro) c.legend = QColor(0x8A, 0x94, 0xA2);
    // In the macro picture only the macro keys react to Over and Down; the others keep their
    // normal face and edge with a dimmed legend. In the other lightings every key reacts.
    const bool hot = l != KeyLighting::MacroKeys || macro;
    if (s == State::Over && hot) c.edge = kAccent;
    if (s == State::Down && hot) {
        c.faceTop = QColor(0x14, 0x63, 0x6C);
        c.faceBottom = kAccentDeep;
        c.edge = kAccent;
        c.legend = QColor(0xF0, 0xF6, 0xFA);
    }
    if (l == KeyLighting::MacroKeys && macro && s == State::Normal)
        c.edge = QColor(0x1E, 0x8E, 0x99);
    return c;
}

// `bounds` must be the bounding box of `shape` and must not be empty, because the face is the same
// outline squeezed into a smaller box. This also works for the L-shaped Enter. At unit 40 the
// inset is 2: the face starts 1.2 below the top and ends 4.8 above the bottom, leaving a dark lip
// at the foot.
void DrawCap(QPainter& p, const QPainterPath& shape, const QRectF& bounds, const CapLook& look,
             double unit) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.side);
    p.drawPath(shape);
    // the top face sits a little higher than the cap's foot
    const double inset = std::max(1.0, unit * 0.05);
    // Qt applies the last of these calls first: the outline moves to the origin, is scaled, then
    // moves to the face's corner.
    QTransform t;
    const QRectF face = bounds.adjusted(inset, inset * 0.6, -inset, -inset * 2.4);
    t.translate(face.left(), face.top());
    t.scale(face.width() / bounds.width(), face.height() / bounds.height());
    t.translate(-bounds.left(), -bounds.top());
    const QPainterPath top = t.map(shape);
    p.setBrush(VerticalGradient(face, look.faceTop, look.faceBottom));
    p.setPen(QPen(look.edge, 1));
    p.drawPath(top);
    p.restore();
}

QPainterPath RoundedShape(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void DrawBody(QPainter& p, const QRect& body, const Frame& f) {
    const double radius = f.unit * 0.4;
    Panel(p, body, radius,
          VerticalGradient(body, QColor(0x1E, 0x23, 0x2B), QColor(0x13, 0x17, 0x1D)),
          QColor(0x2E, 0x36, 0x41));
    // plate: a recessed area behind the key rows
    const QRectF plate = Units(f, kLeft - 0.12, -0.12, kRight - kLeft + 0.24, kBottom + 0.24);
    Panel(p, plate, f.unit * 0.18, QBrush(QColor(0x0E, 0x11, 0x15)), QColor(0x1A, 0x1F, 0x26));
    // an accent light strip along the top edge
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the whole body and is clear at both ends, while the line stops one corner
    // radius short on each side to stay on the straight part of the edge.
    QLinearGradient g(body.topLeft(), body.topRight());
    QColor clear = kAccent;
    clear.setAlphaF(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.5, kAccent);
    g.setColorAt(1, clear);
    p.setPen(QPen(QBrush(g), 1.5));
    p.drawLine(QPointF(body.left() + radius, body.top() + 1.5),
               QPointF(body.right() - radius, body.top() + 1.5));
    p.restore();
    // the brand's mark in the top strip
    if (f.unit >= 14) {
        const QRectF m = Units(f, 1.3, -0.78, 0.5, 0.45);
        QPainterPath mark;
        mark.moveTo(m.left(), m.top());
        mark.lineTo(m.left() + m.width() * 0.3, m.top());
        mark.lineTo(m.center().x(), m.top() + m.height() * 0.46);
        mark.lineTo(m.right() - m.width() * 0.3, m.top());
        mark.lineTo(m.right(), m.top());
        mark.lineTo(m.center().x(), m.bottom());
        mark.closeSubpath();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A, 0x55, 0x63));
        p.drawPath(mark);
        p.restore();
    }
}

}  // namespace

// FrameFor takes the unit from the body's width alone, so a body should have these proportions; in
// a flatter one the lower rows would run past its bottom edge.
QSize KeyboardSize(double unit) {
    return QSize(static_cast<int>(std::lround((kRight - kLeft + 2 * kPadUnits) * unit)),
                 static_cast<int>(std::lround((kBottom - kTop + 2 * kPadUnits) * unit)));
}

double KeyboardUnitFor(const QSize& box) {
    // The smaller ratio wins, so neither side of the keyboard exceeds the box.
    return std::min(box.width() / (kRight - kLeft + 2 * kPadUnits),
                    box.height() / (kBottom - kTop + 2 * kPadUnits));
}

std::vector<ElementLine> KeyboardElementLines(const KeyboardLayout& layout, const QRect& body,
                                              int sheetWidth) {
    const Frame f = FrameFor(body);
    const int rim = Rim(f);
    std::vector<ElementLine> lines;
    // Counts the missing keys so that each gets a place of its own: on a sheet 1000 wide they
    // start at x = 1016, 1028 and so on, 8 wide with 4 between them.
    int outside = 0;
    for (std::string_view name : kKeyNames) {
        ElementLine line{std::string(name), ",", QRect()};
        bool found = false;
        // KEY_ENTER and KEY_LSHIFT have two entries in the geometry; the fit test picks the one
        // for this layout. The result follows the order of kKeyNames, not that of the geometry.
        // Growing the cap by the rim takes in its ring of light, and neighbouring rectangles then
        // meet without overlapping.
        for (const Placed& k : Geometry()) {
            if (line.name == k.key.name && Fits(k.fit, layout.iso)) {
                line.rect = Cap(f, k.key).adjusted(-rim, -rim, rim, rim);
                found = true;
                break;
            }
        }
        // a key this layout has no cap for: kept findable, never seen
        if (!found) line.rect = QRect(sheetWidth + 16 + 12 * outside++, 4, 8, 8);
        lines.push_back(line);
    }
    // An L shape needs two rectangles. If the upper part ends at pixel row 100 and the rim is 2,
    // rows up to 102 belong to its rim and this rectangle starts at 103.
    if (layout.iso) {
        const QRect top = Cap(f, kIsoEnterTop);
        const QRect low = Cap(f, kEnterExt);
        // from the middle of the gap under the upper part down to the rim below the lower part
        const int y0 = top.bottom() + 1 + rim;
        lines.push_back(
            {"KEY_ENTER_EXT", ",",
             QRect(QPoint(low.left() - rim, y0), QPoint(low.right() + rim, low.bottom() + rim))});
    }
    for (int i = 0; i < 4; ++i)
        lines.push_back({kLeds[i].name, ",", LedRect(f, i).adjusted(-2, -2, 2, 2)});
    return lines;
}

void DrawKeyboard(QPainter& p, const KeyboardLayout& layout, const QRect& body,
                  KeyLighting lighting, State state) {
    const Frame f = FrameFor(body);
    DrawBody(p, body, f);
    const double radius = std::max(1.5, f.unit * 0.12);
    const bool legends = lighting != KeyLighting::Rgb && f.unit >= 14;
    for (const Placed& k : Geometry()) {
        if (!Fits(k.fit, layout.iso)) continue;
        const std::string name = k.key.name;
        QRectF bounds = QRectF(Cap(f, k.key)).adjusted(0, 0, 1, 1);
        QPainterPath shape = RoundedShape(bounds, radius);
        // The geometry entry covers only the upper part of the ISO Enter. Shape and bounds are
        // replaced together because DrawCap needs them to match.
        if (layout.iso && name == "KEY_ENTER") {
            shape = IsoEnterShape(f);
            bounds = shape.boundingRect();
        }
        const double x01 = (bounds.center().x() - body.left()) / body.width();
        const double y01 = (bounds.center().y() - body.top()) / body.height();
        const bool macro = IsMacroKey(name);
        CapLook look = LookFor(state, lighting, macro);
        if (lighting == KeyLighting::Sensitivity || lighting == KeyLighting::Rgb ||
            (lighting == KeyLighting::MacroKeys && macro)) {
            // lit keys: light bleeding around the cap and a coloured legend
            const QColor lit =
                lighting == KeyLighting::MacroKeys ? kAccent : LitColour(lighting, x01, y01);
            // The light reaches further in Over and Down. With a gap of 4, Normal gives 2.4,
            // rounded up to 3, and the other states 3.6, rounded up to 4. The glow is painted
            // before the cap so that the cap covers its middle.
            const double spread = std::max(1.0, f.gap * (state == State::Normal ? 0.6 : 0.9));
            Glow(p, bounds, radius, lit, static_cast<int>(std::ceil(spread)));
            look.legend = state == State::Down && lighting == KeyLighting::MacroKeys ? kLight : lit;
            if (lighting == KeyLighting::Rgb) {
                // no legends at this size: the caps themselves carry the light
                look.faceTop = Mix(look.faceTop, lit, 0.45);
                look.faceBottom = Mix(look.faceBottom, lit, 0.25);
                look.edge = Mix(look.edge, lit, 0.7);
            }
        }
        DrawCap(p, shape, bounds, look, f.unit);
        if (legends) {
            // The legend is centred a little high, to follow the raised face. On the ISO Enter it
            // is held to the upper part instead of the middle of the L. The colour mask repeats
            // these offsets so that tinting hits the same pixels.
            QRectF face = bounds.adjusted(0, 0, 0, -f.unit * 0.08);
            if (layout.iso && name == "KEY_ENTER")
                face = QRectF(bounds.left(), bounds.top(), bounds.width(), f.unit * 0.9);
            DrawKeyLegend(p, layout, name, face, f.unit, look.legend);
        }
    }
    // state LEDs: dark lenses the program lights by tinting
    for (int i = 0; i < 4; ++i) {
        const QRect led = LedRect(f, i);
        Panel(p, led, led.height() / 2.0, QBrush(QColor(0x3A, 0x40, 0x48)),
              QColor(0x50, 0x58, 0x62));
        if (f.unit >= 14) {
            const QRectF label(led.right() + 3, led.top() - 4, f.unit * 0.45, led.height() + 8);
            CentredText(p, label, QString::fromLatin1(kLeds[i].glyph), f.unit * 0.26,
                        QColor(0x6A, 0x74, 0x82), Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

// Paints only the black parts, so the sheet must already be white.
void DrawKeyboardColourMask(QPainter& p, const KeyboardLayout& layout, const QRect& body) {
    const Frame f = FrameFor(body);
    const int rim = Rim(f);
    const double radius = std::max(1.5, f.unit * 0.12);
    p.save();
    for (const Placed& k : Geometry()) {
        if (!Fits(k.fit, layout.iso)) continue;
        const std::string name = k.key.name;
        const QRect cap = Cap(f, k.key);
        // the rim: the plate around the cap, where the key's light shows
        QPainterPath ring;
        if (layout.iso && name == "KEY_ENTER") {
            const QPainterPath shape = IsoEnterShape(f);
            // A stroke is centred on its outline, so a width of twice the rim puts one rim outside
            // the shape. Taking the shape away again removes the inner half.
            QPainterPathStroker stroker;
            stroker.setWidth(rim * 2.0);
            ring = stroker.createStroke(shape).united(shape).subtracted(shape);
        } else {
            ring.addRect(QRectF(cap.adjusted(-rim, -rim, rim + 1, rim + 1)));
            QPainterPath inner;
            inner.addRoundedRect(QRectF(cap).adjusted(0, 0, 1, 1), radius, radius);
            ring = ring.subtracted(inner);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(ring);
        QRectF face = QRectF(cap).adjusted(0, 0, 1, 1 - f.unit * 0.08);
        if (layout.iso && name == "KEY_ENTER") face.setHeight(f.unit * 0.9);
        DrawKeyLegend(p, layout, name, face, f.unit, Qt::black);
    }
    for (int i = 0; i < 4; ++i) {
        const QRect led = LedRect(f, i);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(led), led.height() / 2.0, led.height() / 2.0);
    }
    p.restore();
}

}  // namespace vt::skingen
