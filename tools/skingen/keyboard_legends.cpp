/*
 * Draws one key's legend on its cap face, as a vector symbol or as text. DrawKeyLegend gets the
 * text from LegendOf, which searches the layout first and the built-in defaults second, and passes
 * it to DrawLegend. DrawLegend tries DrawSymbol before it looks at the text, so for the key names
 * with a symbol the symbol wins over whatever the layout says. A key with neither symbol nor text
 * leaves the face as it was. Both drawing helpers restore the painter, so pen, brush and font
 * never leak to the caller.
 */
#include "keyboard_legends.h"

#include <QPainterPath>
#include <QStringList>
#include <cmath>
#include <map>

#include "palette.h"

namespace vt::skingen {
namespace {

// Vector glyphs for the keys whose legend is a symbol rather than text.
bool DrawSymbol(QPainter& p, const std::string& name, const QRectF& r, const QColor& c) {
    // The symbol box is a square of half the shorter side, centred, so a wide cap does not stretch
    // it. A face of 40 x 60 gives s = 20 and a box that starts 10 from the left and 20 from the
    // top. The shapes below are given as fractions of s and scale with the cap.
    const double s = std::min(r.width(), r.height()) * 0.5;
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // Saved before the name is known; the one restore at the end also serves the path where no
    // name matches, so a false return leaves the painter unchanged for the text.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    bool drawn = true;
    if (name == "KEY_LWIN" || name == "KEY_RWIN") {
        // Two panes and the gap add up to the whole box: 0.46 + 0.08 + 0.46 = 1. At s = 20 a pane
        // is 9.2 wide and the gap 1.6.
        const double q = s * 0.46, g = s * 0.08;
        p.drawRect(QRectF(box.left(), box.top(), q, q));
        p.drawRect(QRectF(box.left() + q + g, box.top(), q, q));
        p.drawRect(QRectF(box.left(), box.top() + q + g, q, q));
        p.drawRect(QRectF(box.left() + q + g, box.top() + q + g, q, q));
    } else if (name == "KEY_PLAY_PAUSE" || name == "KEY_PREV_TRACK" || name == "KEY_NEXT_TRACK") {
        // x is the upright edge and dir the way the tip points, 1 for right and -1 for left. The
        // upright runs from 0.2 to 0.8 of the box, the same height as the bars drawn next to it.
        auto tri = [&](double x, double dir) {
            QPainterPath t;
            t.moveTo(x, box.top() + s * 0.2);
            t.lineTo(x + dir * s * 0.42, box.center().y());
            t.lineTo(x, box.bottom() - s * 0.2);
            t.closeSubpath();
            p.drawPath(t);
        };
        // The triangle ends at 0.42 and the two bars cover 0.58 to 0.72 and 0.82 to 0.96, so the
        // three shapes stay apart.
        if (name == "KEY_PLAY_PAUSE") {
            tri(box.left(), 1);
            p.drawRect(QRectF(box.left() + s * 0.58, box.top() + s * 0.2, s * 0.14, s * 0.6));
            p.drawRect(QRectF(box.left() + s * 0.82, box.top() + s * 0.2, s * 0.14, s * 0.6));
        } else if (name == "KEY_NEXT_TRACK") {
            // The first tip reaches 0.47, past the second triangle's edge at 0.42, so the two
            // join; the second ends at 0.84, just short of the bar at 0.86.
            tri(box.left() + s * 0.05, 1);
            tri(box.left() + s * 0.42, 1);
            p.drawRect(QRectF(box.left() + s * 0.86, box.top() + s * 0.2, s * 0.12, s * 0.6));
        } else {
            // Exact mirror of the next-track symbol: each position is 1 minus its counterpart, for
            // example 0.58 for 0.42. Change both together to keep them a pair.
            p.drawRect(QRectF(box.left() + s * 0.02, box.top() + s * 0.2, s * 0.12, s * 0.6));
            tri(box.left() + s * 0.58, -1);
            tri(box.left() + s * 0.95, -1);
        }
    } else if (name == "KEY_MUTE") {
        // The speaker is one outline: a narrow block on the left that opens into a cone at 0.22
        // and ends at half the box, which leaves the right part for the cross.
        QPainterPath sp;
        sp.moveTo(box.left(), box.top() + s * 0.35);
        sp.lineTo(box.left() + s * 0.22, box.top() + s * 0.35);
        sp.lineTo(box.left() + s * 0.5, box.top() + s * 0.1);
        sp.lineTo(box.left() + s * 0.5, box.bottom() - s * 0.1);
        sp.lineTo(box.left() + s * 0.22, box.bottom() - s * 0.35);
        sp.lineTo(box.left(), box.bottom() - s * 0.35);
        sp.closeSubpath();
        p.drawPath(sp);
        // The pen has been off so far, and lines need one. The floor of 1.2 keeps the cross
        // visible on small caps: s = 8 would otherwise give a stroke of 0.8.
        p.setPen(QPen(c, std::max(1.2, s * 0.1), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(box.left() + s * 0.64, box.top() + s * 0.34),
                   QPointF(box.right(), box.bottom() - s * 0.34));
        p.drawLine(QPointF(box.right(), box.top() + s * 0.34),
                   QPointF(box.left() + s * 0.64, box.bottom() - s * 0.34));
    } else if (name == "KEY_KEY_LOCK" || name == "KEY_WIN_LOCK") {
        // The body is filled while the pen is still off; the shackle above it is stroked
        // afterwards with a pen of its own.
        const QRectF body(box.left() + s * 0.2, box.top() + s * 0.45, s * 0.6, s * 0.5);
        p.drawRoundedRect(body, s * 0.08, s * 0.08);
        p.setPen(QPen(c, std::max(1.2, s * 0.11)));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right, so 0 and
        // 180 * 16 give the upper half. The ellipse is 0.6 high from 0.08, so the half arc ends at
        // 0.38, where the two legs begin.
        p.drawArc(QRectF(box.left() + s * 0.3, box.top() + s * 0.08, s * 0.4, s * 0.6), 0,
                  180 * 16);
        // The legs run down to 0.46 while the body starts at 0.45; this small overlap closes the
        // gap between shackle and body.
        p.drawLine(QPointF(box.left() + s * 0.3, box.top() + s * 0.38),
                   QPointF(box.left() + s * 0.3, box.top() + s * 0.46));
        p.drawLine(QPointF(box.left() + s * 0.7, box.top() + s * 0.38),
                   QPointF(box.left() + s * 0.7, box.top() + s * 0.46));
    } else if (name == "KEY_LIGHT_MODE") {
        // The disc comes before the pen is set, so it has no outline that would eat into the space
        // before the rays. The eight rays stand 45 degrees apart and run from 0.32 to 0.48 of s
        // from the centre.
        p.drawEllipse(box.center(), s * 0.2, s * 0.2);
        p.setPen(QPen(c, std::max(1.0, s * 0.09), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(box.center() + QPointF(std::cos(a), std::sin(a)) * s * 0.32,
                       box.center() + QPointF(std::cos(a), std::sin(a)) * s * 0.48);
        }
    } else {
        drawn = false;
    }
    p.restore();
    return drawn;
}

// Splits "top bottom altgr" (parts separated by spaces) and draws it on a cap face.
void DrawLegend(QPainter& p, const std::string& name, const QString& legend, const QRectF& face,
                double unit, const QColor& c) {
    if (DrawSymbol(p, name, face, c)) return;
    if (legend.isEmpty()) return;
    // Skipping empty parts makes a run of spaces count as one separator, so it cannot push a part
    // into the wrong position.
    const QStringList parts = legend.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(c);
    // The margins follow the key unit and not the face. With a unit of 50 they are 6 at the sides,
    // 3 above and 5 below.
    const QRectF inner = face.adjusted(unit * 0.12, unit * 0.06, -unit * 0.12, -unit * 0.1);
    if (parts.size() == 1) {
        // The length picks both size and place. With a unit of 50, "7" is drawn at 21 pixels and
        // "Esc" at 15, both centred, while "Pause" gets 12 and sits at the lower left like the
        // other long words.
        const int n = static_cast<int>(parts[0].size());
        const double size = n == 1 ? unit * 0.42 : n <= 3 ? unit * 0.3 : unit * 0.24;
        p.setFont(BoldFont(size));
        p.drawText(inner, n <= 3 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignBottom), parts[0]);
    } else {
        p.setFont(BoldFont(unit * 0.3));
        // The first part takes the upper half and the second the lower, both at the left; a third
        // shares the lower half at its right edge. Later parts are not drawn.
        const QRectF top(inner.left(), inner.top(), inner.width(), inner.height() / 2);
        const QRectF bottom(inner.left(), inner.center().y(), inner.width(), inner.height() / 2);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, parts[0]);
        p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, parts[1]);
        if (parts.size() > 2) p.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, parts[2]);
    }
    p.restore();
}

// Legends that no national layout changes unless its LEGENDS section says otherwise.
const std::map<std::string, const char*>& DefaultLegends() {
    // Built once, on the first call, so the iterators LegendOf compares across two calls belong to
    // the same map. The values are read back as UTF-8, which the arrow escapes depend on. Keys
    // drawn as symbols need no entry.
    static const std::map<std::string, const char*> legends = {{"KEY_ESC", "Esc"},
                                                               {"KEY_F1", "F1"},
                                                               {"KEY_F2", "F2"},
                                                               {"KEY_F3", "F3"},
                                                               {"KEY_F4", "F4"},
                                                               {"KEY_F5", "F5"},
                                                               {"KEY_F6", "F6"},
                                                               {"KEY_F7", "F7"},
                                                               {"KEY_F8", "F8"},
                                                               {"KEY_F9", "F9"},
                                                               {"KEY_F10", "F10"},
                                                               {"KEY_F11", "F11"},
                                                               {"KEY_F12", "F12"},
                                                               {"KEY_PRINTSCREEN", "PrtSc"},
                                                               {"KEY_SCROLLLOCK", "ScrLk"},
                                                               {"KEY_PAUSEBREAK", "Pause"},
                                                               {"KEY_BACKSPACE", "Backspace"},
                                                               {"KEY_INSERT", "Ins"},
                                                               {"KEY_HOME", "Home"},
                                                               {"KEY_PAGEUP", "PgUp"},
                                                               {"KEY_NUMLOCK", "Num"},
                                                               {"KEY_NDIV", "/"},
                                                               {"KEY_NMUL", "*"},
                                                               {"KEY_NSUB", "-"},
                                                               {"KEY_TAB", "Tab"},
                                                               {"KEY_DELETE", "Del"},
                                                               {"KEY_END", "End"},
                                                               {"KEY_PAGEDOWN", "PgDn"},
                                                               {"KEY_N7", "7"},
                                                               {"KEY_N8", "8"},
                                                               {"KEY_N9", "9"},
                                                               {"KEY_NADD", "+"},
                                                               {"KEY_CAPSLOCK", "Caps"},
                                                               {"KEY_ENTER", "Enter"},
                                                               {"KEY_N4", "4"},
                                                               {"KEY_N5", "5"},
                                                               {"KEY_N6", "6"},
                                                               {"KEY_LSHIFT", "Shift"},
                                                               {"KEY_RSHIFT", "Shift"},
                                                               {"KEY_UP", "\u25B2"},
                                                               {"KEY_N1", "1"},
                                                               {"KEY_N2", "2"},
                                                               {"KEY_N3", "3"},
                                                               {"KEY_NENTER", "Ent"},
                                                               {"KEY_LCTRL", "Ctrl"},
                                                               {"KEY_LALT", "Alt"},
                                                               {"KEY_RALT", "Alt"},
                                                               {"KEY_FN", "Fn"},
                                                               {"KEY_APP", "Menu"},
                                                               {"KEY_RCTRL", "Ctrl"},
                                                               {"KEY_LEFT", "\u25C0"},
                                                               {"KEY_DOWN", "\u25BC"},
                                                               {"KEY_RIGHT", "\u25B6"},
                                                               {"KEY_N0", "0"},
                                                               {"KEY_NDOT", "."},
                                                               {"KEY_M1", "M1"},
                                                               {"KEY_M2", "M2"},
                                                               {"KEY_M3", "M3"},
                                                               {"KEY_M4", "M4"},
                                                               {"KEY_M5", "M5"}};
    return legends;
}

// An entry in the layout wins even when its text is empty, which lets a layout blank a default. A
// name found in neither place gives an empty string, and DrawLegend then draws no text.
QString LegendOf(const KeyboardLayout& layout, const std::string& name) {
    const auto it = layout.legends.find(name);
    if (it != layout.legends.end()) return it->second;
    const auto d = DefaultLegends().find(name);
    return d == DefaultLegends().end() ? QString() : QString::fromUtf8(d->second);
}

}  // namespace

// The face sets the size of a symbol, but the unit sets the size and margins of text, so a wide
// cap carries the same lettering as a narrow one.
void DrawKeyLegend(QPainter& p, const KeyboardLayout& layout, const std::string& name,
                   const QRectF& face, double unit, const QColor& colour) {
    DrawLegend(p, name, LegendOf(layout, name), face, unit, colour);
}

}  // namespace vt::skingen
