#include "keyboard.h"

#include <QPainterPath>
#include <cmath>

#include "icons.h"
#include "palette.h"

namespace vt::skingen {
namespace {

using namespace colour;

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
const char* const kKeyNames[119] = {
    "KEY_ESC", "KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8",
    "KEY_F9", "KEY_F10", "KEY_F11", "KEY_F12", "KEY_PRINTSCREEN", "KEY_SCROLLLOCK",
    "KEY_PAUSEBREAK", "KEY_GRAVE_ACCENT", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6",
    "KEY_7", "KEY_8", "KEY_9", "KEY_0", "KEY_DASH", "KEY_EQU", "KEY_BACKSPACE", "KEY_INSERT",
    "KEY_HOME", "KEY_PAGEUP", "KEY_NUMLOCK", "KEY_NDIV", "KEY_NMUL", "KEY_NSUB", "KEY_TAB",
    "KEY_Q", "KEY_W", "KEY_E", "KEY_R", "KEY_T", "KEY_Y", "KEY_U", "KEY_I", "KEY_O", "KEY_P",
    "KEY_LBRACKETS", "KEY_RBRACKETS", "KEY_BACK_OBLIQUELINE", "KEY_DELETE", "KEY_END",
    "KEY_PAGEDOWN", "KEY_N7", "KEY_N8", "KEY_N9", "KEY_NADD", "KEY_CAPSLOCK", "KEY_A", "KEY_S",
    "KEY_D", "KEY_F", "KEY_G", "KEY_H", "KEY_J", "KEY_K", "KEY_L", "KEY_SEMICOLON",
    "KEY_QUOTATION_MARK", "KEY_ENTER", "KEY_N4", "KEY_N5", "KEY_N6", "KEY_LSHIFT", "KEY_Z",
    "KEY_X", "KEY_C", "KEY_V", "KEY_B", "KEY_N", "KEY_M", "KEY_COMMA", "KEY_DOT",
    "KEY_OBLIQUELINE", "KEY_RSHIFT", "KEY_UP", "KEY_N1", "KEY_N2", "KEY_N3", "KEY_NENTER",
    "KEY_LCTRL", "KEY_LWIN", "KEY_LALT", "KEY_SPACE", "KEY_RALT", "KEY_FN", "KEY_APP",
    "KEY_RWIN", "KEY_RCTRL", "KEY_LEFT", "KEY_DOWN", "KEY_RIGHT", "KEY_N0", "KEY_NDOT",
    "KEY_NONUS_BACK_OBLIQUELINE", "KEY_BACK_OBLIQUELINE1", "KEY_WIN_LOCK", "KEY_KEY_LOCK",
    "KEY_MUTE", "KEY_M1", "KEY_M2", "KEY_M3", "KEY_M4", "KEY_M5", "KEY_LIGHT_MODE",
    "KEY_PREV_TRACK", "KEY_PLAY_PAUSE", "KEY_NEXT_TRACK"};

const std::vector<Placed>& Geometry() {
    static const std::vector<Placed> keys = [] {
        std::vector<Placed> k;
        auto add = [&](const char* n, double x, double y, double w = 1, double h = 1,
                       Fit f = Fit::Both) { k.push_back({{n, x, y, w, h}, f}); };
        // top strip above the navigation block
        add("KEY_LIGHT_MODE", 16.5, -0.85, 1, 0.6);
        add("KEY_KEY_LOCK", 17.5, -0.85, 1, 0.6);
        add("KEY_WIN_LOCK", 18.5, -0.85, 1, 0.6);
        // function row
        add("KEY_ESC", 1.25, 0);
        for (int i = 0; i < 12; ++i) {
            static const char* const f[12] = {"KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4",
                                              "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8",
                                              "KEY_F9", "KEY_F10", "KEY_F11", "KEY_F12"};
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
        static const char* const numbers[13] = {"KEY_GRAVE_ACCENT", "KEY_1", "KEY_2", "KEY_3",
                                                "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8",
                                                "KEY_9", "KEY_0", "KEY_DASH", "KEY_EQU"};
        for (int i = 0; i < 13; ++i) add(numbers[i], 1.25 + i, r1);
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
        static const char* const upper[12] = {"KEY_Q", "KEY_W", "KEY_E", "KEY_R",
                                              "KEY_T", "KEY_Y", "KEY_U", "KEY_I",
                                              "KEY_O", "KEY_P", "KEY_LBRACKETS", "KEY_RBRACKETS"};
        for (int i = 0; i < 12; ++i) add(upper[i], 2.75 + i, r2);
        add("KEY_BACK_OBLIQUELINE", 14.75, r2, 1.5, 1, Fit::AnsiOnly);
        add("KEY_ENTER", 14.75, r2, 1.5, 1, Fit::IsoOnly);
        add("KEY_DELETE", 16.5, r2);
        add("KEY_END", 17.5, r2);
        add("KEY_PAGEDOWN", 18.5, r2);
        add("KEY_N7", 19.75, r2);
        add("KEY_N8", 20.75, r2);
        add("KEY_N9", 21.75, r2);
        add("KEY_NADD", 22.75, r2, 1, 2);
        // home row
        add("KEY_CAPSLOCK", 1.25, r3, 1.75);
        static const char* const home[11] = {"KEY_A", "KEY_S", "KEY_D", "KEY_F",
                                             "KEY_G", "KEY_H", "KEY_J", "KEY_K",
                                             "KEY_L", "KEY_SEMICOLON", "KEY_QUOTATION_MARK"};
        for (int i = 0; i < 11; ++i) add(home[i], 3.0 + i, r3);
        add("KEY_ENTER", 14.0, r3, 2.25, 1, Fit::AnsiOnly);
        add("KEY_BACK_OBLIQUELINE1", 14.0, r3, 1, 1, Fit::IsoOnly);
        add("KEY_N4", 19.75, r3);
        add("KEY_N5", 20.75, r3);
        add("KEY_N6", 21.75, r3);
        // lower letter row
        add("KEY_LSHIFT", 1.25, r4, 2.25, 1, Fit::AnsiOnly);
        add("KEY_LSHIFT", 1.25, r4, 1.25, 1, Fit::IsoOnly);
        add("KEY_NONUS_BACK_OBLIQUELINE", 2.5, r4, 1, 1, Fit::IsoOnly);
        static const char* const lower[10] = {"KEY_Z", "KEY_X", "KEY_C", "KEY_V",
                                              "KEY_B", "KEY_N", "KEY_M", "KEY_COMMA",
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

// The lower part of the ISO Enter, linked to KEY_ENTER by the program.
constexpr KeySpec kEnterExt{"KEY_ENTER_EXT", 15.0, 3.25, 1.25, 1};

struct LedSpec {
    const char* name;
    const char* glyph;
};
const LedSpec kLeds[4] = {{"STATE_LED_NUM_LOCK", "1"},
                          {"STATE_LED_CAPS_LOCK", "A"},
                          {"STATE_LED_SCROLL_LOCK", "S"},
                          {"STATE_LED_WIN_LOCK", "W"}};

bool Fits(Fit f, bool iso) {
    return f == Fit::Both || (iso ? f == Fit::IsoOnly : f == Fit::AnsiOnly);
}

struct Frame {
    double unit;
    QPointF origin;  // pixel position of unit (0, 0)
    double gap;      // space between caps
};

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

// Cap rectangles snap to whole pixels so that the element lines match the drawing exactly.
QRect Cap(const Frame& f, const KeySpec& k) {
    const QRectF u = Units(f, k.x, k.y, k.w, k.h);
    const int half = static_cast<int>(f.gap / 2);
    const int l = static_cast<int>(std::lround(u.left())) + half;
    const int t = static_cast<int>(std::lround(u.top())) + half;
    const int r = static_cast<int>(std::lround(u.right())) - half;
    const int b = static_cast<int>(std::lround(u.bottom())) - half;
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

int Rim(const Frame& f) { return static_cast<int>(f.gap / 2); }

QRect LedRect(const Frame& f, int i) {
    const QRectF u = Units(f, 19.95 + i * 1.0, -0.68, 0.5, 0.28);
    return u.toAlignedRect();
}

// The L-shaped outline of the ISO Enter cap.
QPainterPath IsoEnterShape(const Frame& f) {
    const QRect top = Cap(f, {"", 14.75, 2.25, 1.5, 1});
    const QRect low = Cap(f, kEnterExt);
    QPainterPath a;
    a.addRect(QRectF(top).adjusted(0, 0, 1, 1));
    QPainterPath b;
    b.addRect(QRectF(low.left(), top.bottom(), low.width(), low.bottom() - top.bottom() + 1));
    return a.united(b).simplified();
}

QColor LitColour(KeyLighting l, double x01, double y01) {
    switch (l) {
        case KeyLighting::Sensitivity:
            return Mix(kAccent, QColor(0x6C, 0x5B, 0xFF), std::clamp(x01 * 0.9 + y01 * 0.2, 0.0, 1.0));
        case KeyLighting::Rgb: return QColor::fromHsvF(std::fmod(0.52 + x01 * 0.9, 1.0), 0.85, 1.0);
        default: return kAccent;
    }
}

bool IsMacroKey(const std::string& n) { return n.size() == 6 && n.rfind("KEY_M", 0) == 0 && n[5] >= '1' && n[5] <= '5'; }

// Vector glyphs for the keys whose legend is a symbol rather than text.
bool DrawSymbol(QPainter& p, const std::string& name, const QRectF& r, const QColor& c) {
    const double s = std::min(r.width(), r.height()) * 0.5;
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    bool drawn = true;
    if (name == "KEY_LWIN" || name == "KEY_RWIN") {
        const double q = s * 0.46, g = s * 0.08;
        p.drawRect(QRectF(box.left(), box.top(), q, q));
        p.drawRect(QRectF(box.left() + q + g, box.top(), q, q));
        p.drawRect(QRectF(box.left(), box.top() + q + g, q, q));
        p.drawRect(QRectF(box.left() + q + g, box.top() + q + g, q, q));
    } else if (name == "KEY_PLAY_PAUSE" || name == "KEY_PREV_TRACK" || name == "KEY_NEXT_TRACK") {
        auto tri = [&](double x, double dir) {
            QPainterPath t;
            t.moveTo(x, box.top() + s * 0.2);
            t.lineTo(x + dir * s * 0.42, box.center().y());
            t.lineTo(x, box.bottom() - s * 0.2);
            t.closeSubpath();
            p.drawPath(t);
        };
        if (name == "KEY_PLAY_PAUSE") {
            tri(box.left(), 1);
            p.drawRect(QRectF(box.left() + s * 0.58, box.top() + s * 0.2, s * 0.14, s * 0.6));
            p.drawRect(QRectF(box.left() + s * 0.82, box.top() + s * 0.2, s * 0.14, s * 0.6));
        } else if (name == "KEY_NEXT_TRACK") {
            tri(box.left() + s * 0.05, 1);
            tri(box.left() + s * 0.42, 1);
            p.drawRect(QRectF(box.left() + s * 0.86, box.top() + s * 0.2, s * 0.12, s * 0.6));
        } else {
            p.drawRect(QRectF(box.left() + s * 0.02, box.top() + s * 0.2, s * 0.12, s * 0.6));
            tri(box.left() + s * 0.58, -1);
            tri(box.left() + s * 0.95, -1);
        }
    } else if (name == "KEY_MUTE") {
        QPainterPath sp;
        sp.moveTo(box.left(), box.top() + s * 0.35);
        sp.lineTo(box.left() + s * 0.22, box.top() + s * 0.35);
        sp.lineTo(box.left() + s * 0.5, box.top() + s * 0.1);
        sp.lineTo(box.left() + s * 0.5, box.bottom() - s * 0.1);
        sp.lineTo(box.left() + s * 0.22, box.bottom() - s * 0.35);
        sp.lineTo(box.left(), box.bottom() - s * 0.35);
        sp.closeSubpath();
        p.drawPath(sp);
        p.setPen(QPen(c, std::max(1.2, s * 0.1), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(box.left() + s * 0.64, box.top() + s * 0.34), QPointF(box.right(), box.bottom() - s * 0.34));
        p.drawLine(QPointF(box.right(), box.top() + s * 0.34), QPointF(box.left() + s * 0.64, box.bottom() - s * 0.34));
    } else if (name == "KEY_KEY_LOCK" || name == "KEY_WIN_LOCK") {
        const QRectF body(box.left() + s * 0.2, box.top() + s * 0.45, s * 0.6, s * 0.5);
        p.drawRoundedRect(body, s * 0.08, s * 0.08);
        p.setPen(QPen(c, std::max(1.2, s * 0.11)));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(box.left() + s * 0.3, box.top() + s * 0.08, s * 0.4, s * 0.6), 0, 180 * 16);
        p.drawLine(QPointF(box.left() + s * 0.3, box.top() + s * 0.38), QPointF(box.left() + s * 0.3, box.top() + s * 0.46));
        p.drawLine(QPointF(box.left() + s * 0.7, box.top() + s * 0.38), QPointF(box.left() + s * 0.7, box.top() + s * 0.46));
    } else if (name == "KEY_LIGHT_MODE") {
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
    const QStringList parts = legend.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(c);
    const QRectF inner = face.adjusted(unit * 0.12, unit * 0.06, -unit * 0.12, -unit * 0.1);
    if (parts.size() == 1) {
        const int n = static_cast<int>(parts[0].size());
        const double size = n == 1 ? unit * 0.42 : n <= 3 ? unit * 0.3 : unit * 0.24;
        p.setFont(BoldFont(size));
        p.drawText(inner, n <= 3 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignBottom), parts[0]);
    } else {
        p.setFont(BoldFont(unit * 0.3));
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
    static const std::map<std::string, const char*> legends = {
        {"KEY_ESC", "Esc"}, {"KEY_F1", "F1"}, {"KEY_F2", "F2"}, {"KEY_F3", "F3"},
        {"KEY_F4", "F4"}, {"KEY_F5", "F5"}, {"KEY_F6", "F6"}, {"KEY_F7", "F7"},
        {"KEY_F8", "F8"}, {"KEY_F9", "F9"}, {"KEY_F10", "F10"}, {"KEY_F11", "F11"},
        {"KEY_F12", "F12"}, {"KEY_PRINTSCREEN", "PrtSc"}, {"KEY_SCROLLLOCK", "ScrLk"},
        {"KEY_PAUSEBREAK", "Pause"}, {"KEY_BACKSPACE", "Backspace"}, {"KEY_INSERT", "Ins"},
        {"KEY_HOME", "Home"}, {"KEY_PAGEUP", "PgUp"}, {"KEY_NUMLOCK", "Num"},
        {"KEY_NDIV", "/"}, {"KEY_NMUL", "*"}, {"KEY_NSUB", "-"}, {"KEY_TAB", "Tab"},
        {"KEY_DELETE", "Del"}, {"KEY_END", "End"}, {"KEY_PAGEDOWN", "PgDn"},
        {"KEY_N7", "7"}, {"KEY_N8", "8"}, {"KEY_N9", "9"}, {"KEY_NADD", "+"},
        {"KEY_CAPSLOCK", "Caps"}, {"KEY_ENTER", "Enter"}, {"KEY_N4", "4"}, {"KEY_N5", "5"},
        {"KEY_N6", "6"}, {"KEY_LSHIFT", "Shift"}, {"KEY_RSHIFT", "Shift"},
        {"KEY_UP", "\u25B2"}, {"KEY_N1", "1"}, {"KEY_N2", "2"}, {"KEY_N3", "3"},
        {"KEY_NENTER", "Ent"}, {"KEY_LCTRL", "Ctrl"}, {"KEY_LALT", "Alt"},
        {"KEY_RALT", "Alt"}, {"KEY_FN", "Fn"}, {"KEY_APP", "Menu"}, {"KEY_RCTRL", "Ctrl"},
        {"KEY_LEFT", "\u25C0"}, {"KEY_DOWN", "\u25BC"}, {"KEY_RIGHT", "\u25B6"},
        {"KEY_N0", "0"}, {"KEY_NDOT", "."}, {"KEY_M1", "M1"}, {"KEY_M2", "M2"},
        {"KEY_M3", "M3"}, {"KEY_M4", "M4"}, {"KEY_M5", "M5"}};
    return legends;
}

QString LegendOf(const KeyboardLayout& layout, const std::string& name) {
    const auto it = layout.legends.find(name);
    if (it != layout.legends.end()) return it->second;
    const auto d = DefaultLegends().find(name);
    return d == DefaultLegends().end() ? QString() : QString::fromUtf8(d->second);
}

struct CapLook {
    QColor faceTop, faceBottom, side, edge, legend;
};

CapLook LookFor(State s, KeyLighting l, bool macro) {
    CapLook c{QColor(0x2C, 0x32, 0x3B), QColor(0x22, 0x27, 0x2F), QColor(0x0F, 0x12, 0x16),
              QColor(0x38, 0x40, 0x4B), QColor(0xC4, 0xCC, 0xD6)};
    if (l == KeyLighting::MacroKeys && !macro) c.legend = QColor(0x8A, 0x94, 0xA2);
    const bool hot = l != KeyLighting::MacroKeys || macro;
    if (s == State::Over && hot) c.edge = kAccent;
    if (s == State::Down && hot) {
        c.faceTop = QColor(0x14, 0x63, 0x6C);
        c.faceBottom = kAccentDeep;
        c.edge = kAccent;
        c.legend = QColor(0xF0, 0xF6, 0xFA);
    }
    if (l == KeyLighting::MacroKeys && macro && s == State::Normal) c.edge = QColor(0x1E, 0x8E, 0x99);
    return c;
}

void DrawCap(QPainter& p, const QPainterPath& shape, const QRectF& bounds, const CapLook& look,
             double unit) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.side);
    p.drawPath(shape);
    // the top face sits a little higher than the cap's foot
    const double inset = std::max(1.0, unit * 0.05);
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
    Panel(p, body, radius, VerticalGradient(body, QColor(0x1E, 0x23, 0x2B), QColor(0x13, 0x17, 0x1D)),
          QColor(0x2E, 0x36, 0x41));
    // plate: a recessed area behind the key rows
    const QRectF plate = Units(f, kLeft - 0.12, -0.12, kRight - kLeft + 0.24, kBottom + 0.24);
    Panel(p, plate, f.unit * 0.18, QBrush(QColor(0x0E, 0x11, 0x15)), QColor(0x1A, 0x1F, 0x26));
    // an accent light strip along the top edge
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(body.topLeft(), body.topRight());
    QColor clear = kAccent;
    clear.setAlphaF(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.5, kAccent);
    g.setColorAt(1, clear);
    p.setPen(QPen(QBrush(g), 1.5));
    p.drawLine(QPointF(body.left() + radius, body.top() + 1.5), QPointF(body.right() - radius, body.top() + 1.5));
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

QSize KeyboardSize(double unit) {
    return QSize(static_cast<int>(std::lround((kRight - kLeft + 2 * kPadUnits) * unit)),
                 static_cast<int>(std::lround((kBottom - kTop + 2 * kPadUnits) * unit)));
}

double KeyboardUnitFor(const QSize& box) {
    return std::min(box.width() / (kRight - kLeft + 2 * kPadUnits),
                    box.height() / (kBottom - kTop + 2 * kPadUnits));
}

std::vector<ElementLine> KeyboardElementLines(const KeyboardLayout& layout, const QRect& body,
                                              int sheetWidth) {
    const Frame f = FrameFor(body);
    const int rim = Rim(f);
    std::vector<ElementLine> lines;
    int outside = 0;
    for (const char* name : kKeyNames) {
        ElementLine line;
        line.name = name;
        line.flags = ",";
        bool found = false;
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
    if (layout.iso) {
        const QRect top = Cap(f, {"", 14.75, 2.25, 1.5, 1});
        const QRect low = Cap(f, kEnterExt);
        // from the middle of the gap under the upper part down to the rim below the lower part
        const int y0 = top.bottom() + 1 + rim;
        lines.push_back({"KEY_ENTER_EXT", ",", QRect(QPoint(low.left() - rim, y0), QPoint(low.right() + rim, low.bottom() + rim))});
    }
    for (int i = 0; i < 4; ++i) lines.push_back({kLeds[i].name, ",", LedRect(f, i).adjusted(-2, -2, 2, 2)});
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
            const QColor lit = lighting == KeyLighting::MacroKeys ? kAccent : LitColour(lighting, x01, y01);
            const double spread = std::max(1.0, f.gap * (state == State::Normal ? 0.6 : 0.9));
            Glow(p, bounds, radius, lit, static_cast<int>(std::ceil(spread)));
            look.legend = state == State::Down && lighting == KeyLighting::MacroKeys ? kLight : lit;
        }
        DrawCap(p, shape, bounds, look, f.unit);
        if (legends) {
            QRectF face = bounds.adjusted(0, 0, 0, -f.unit * 0.08);
            if (layout.iso && name == "KEY_ENTER") face = QRectF(bounds.left(), bounds.top(), bounds.width(), f.unit * 0.9);
            DrawLegend(p, name, LegendOf(layout, name), face, f.unit, look.legend);
        }
    }
    // state LEDs: dark lenses the program lights by tinting
    for (int i = 0; i < 4; ++i) {
        const QRect led = LedRect(f, i);
        Panel(p, led, led.height() / 2.0, QBrush(QColor(0x3A, 0x40, 0x48)), QColor(0x50, 0x58, 0x62));
        if (f.unit >= 14) {
            const QRectF label(led.right() + 3, led.top() - 4, f.unit * 0.45, led.height() + 8);
            CentredText(p, label, QString::fromLatin1(kLeds[i].glyph), f.unit * 0.26,
                        QColor(0x6A, 0x74, 0x82), Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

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
        DrawLegend(p, name, LegendOf(layout, name), face, f.unit, Qt::black);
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
