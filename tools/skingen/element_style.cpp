/*
 * Draws skin elements in their different states from a short style text. ParseElementStyle splits
 * the text into a kind, a variant and options; AddImplicitSubRect then gives some kinds a text or
 * colour rectangle inside the element; DrawElement picks the painter function by kind. A swatch
 * without its own sub-rectangle needs AddImplicitSubRect to run before it is drawn, because its
 * checker pattern fills that rectangle. The offsets in AddImplicitSubRect and those in the drawing
 * functions describe the same layout and have to change together.
 */
#include "element_style.h"

#include <QPainterPath>
#include <sstream>

#include "icons.h"
#include "palette.h"
#include "platform/ini_file.h"

namespace vt::skingen {
namespace {

using namespace colour;

struct Face {
    QColor top, bottom, edge;
};

// A variant other than primary or danger, including an empty one, falls through to the neutral
// colours at the end. The default branches serve State::Normal. Disable looks the same in the
// three sets, so a disabled button does not show its variant.
Face ButtonFace(const std::string& variant, State s) {
    if (variant == "primary") {
        switch (s) {
            case State::Over:
                return {QColor(0x15, 0x5C, 0x66), QColor(0x0F, 0x44, 0x4C), kAccent};
            case State::Down:
                return {QColor(0x1B, 0x98, 0xA4), QColor(0x12, 0x72, 0x7C), kAccent};
            case State::Disable:
                return {kDimFace, kDimFace, QColor(0x22, 0x29, 0x31)};
            default:
                return {QColor(0x10, 0x42, 0x4A), QColor(0x0B, 0x2F, 0x35),
                        QColor(0x1E, 0x8E, 0x99)};
        }
    }
    if (variant == "danger") {
        switch (s) {
            case State::Over:
                return {QColor(0x36, 0x1C, 0x25), QColor(0x2A, 0x15, 0x1C), kDanger};
            case State::Down:
                return {QColor(0x5A, 0x1E, 0x2C), QColor(0x44, 0x16, 0x21), kDanger};
            case State::Disable:
                return {kDimFace, kDimFace, QColor(0x22, 0x29, 0x31)};
            default:
                return {kRaised, kRaisedLow, QColor(0x4A, 0x2E, 0x37)};
        }
    }
    switch (s) {
        case State::Over:
            return {QColor(0x2A, 0x33, 0x3F), QColor(0x20, 0x28, 0x31), kAccent};
        case State::Down:
            return {QColor(0x11, 0x5E, 0x67), kAccentDeep, kAccent};
        case State::Disable:
            return {kDimFace, kDimFace, QColor(0x22, 0x29, 0x31)};
        default:
            return {kRaised, kRaisedLow, kEdge};
    }
}

QColor InkFor(State s) {
    switch (s) {
        case State::Over:
            return kAccent;
        case State::Down:
            return kLight;
        case State::Disable:
            return kDim;
        default:
            return kMuted;
    }
}

void Button(QPainter& p, const QRect& r, const ElementStyle& st, State s) {
    const Face f = ButtonFace(st.variant, s);
    // std::stod throws on text that is not a number, so radius and size must be numeric. A bare
    // "radius" is stored as "1" and gives a radius of 1.
    const double radius = std::stod(st.Option("radius", "6"));
    // The glow goes down first so that the panel covers its inner part.
    if (s == State::Down) Glow(p, r, radius, kAccent, 3);
    Panel(p, r, radius, VerticalGradient(r, f.top, f.bottom), f.edge);
    if (s == State::Over || s == State::Down) {
        // a thin highlight along the top edge
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QColor hl = kAccent;
        hl.setAlphaF(s == State::Over ? 0.35 : 0.55);
        p.setPen(QPen(hl, 1));
        // Both ends stop one radius short of the sides, which keeps the straight line off the
        // rounded corners.
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
                   QPointF(r.right() - radius + 1, r.top() + 1.5));
        p.restore();
    }
    const std::string icon = st.Option("icon");
    const std::string tag = st.Option("tag");
    const std::string legend = st.Option("legend");
    const QColor ink = InkFor(s);
    if (!tag.empty()) {
        // a tag at the left edge (e.g. the macro key the button assigns)
        const QRectF t(r.left() + 6, r.top() + 6, 34, r.height() - 12);
        Panel(p, t, 4, QBrush(s == State::Disable ? kDimFace : kField),
              s == State::Disable ? kDim : (s == State::Normal ? kEdge : kAccent));
        CentredText(p, t, QString::fromStdString(tag), 12, s == State::Disable ? kDim : kAccent);
    }
    if (!icon.empty()) {
        const double side = std::min(20, r.height() - 10);
        // An icon on its own is centred; a legend or the iconleft option moves it to 10 pixels
        // from the left. QRect::center() gives a whole pixel, so 0.5 is added to reach that
        // pixel's middle. A height of 24 gives a side of min(20, 14) = 14.
        const QRectF box = legend.empty() && st.Option("iconleft").empty()
                               ? QRectF(r.center().x() - side / 2 + 0.5,
                                        r.center().y() - side / 2 + 0.5, side, side)
                               : QRectF(r.left() + 10, r.center().y() - side / 2 + 0.5, side, side);
        DrawIcon(p, icon, box, s == State::Normal ? kLight : ink);
    }
    if (!legend.empty()) {
        const QColor text =
            s == State::Disable ? kDim : (s == State::Normal ? kLight : QColor(0xF2, 0xF6, 0xFA));
        // The legend is centred in the whole button, not in the space beside the icon or tag, so a
        // long one can run over them.
        CentredText(p, r, QString::fromStdString(legend), std::stod(st.Option("size", "13")), text);
    }
}

void Tab(QPainter& p, const ElementLine& line, State s) {
    const QRect r = line.rect;
    // The slants move the top corners sideways while the bottom ones stay put. With left 10, width
    // 80 and both slants 8, right() is 89, so the bottom runs from 11 to 89 and the top from 19 to
    // 97, past the rectangle's own right side.
    const double ls = line.LeftSlant(), rs = line.RightSlant();
    // The outline stays one pixel inside the slanted edges: the engine repaints a hidden or
    // changed tab only inside them, so nothing drawn outside may be left behind.
    QPainterPath shape;
    shape.moveTo(r.left() + 1, r.bottom());
    shape.lineTo(r.left() + 1 + ls, r.top());
    shape.lineTo(r.right() + rs, r.top());
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    QColor top = QColor(0x1C, 0x22, 0x2B), bottom = QColor(0x16, 0x1B, 0x22), edge = kCardEdge;
    if (s == State::Over) {
        top = QColor(0x25, 0x2D, 0x38);
        bottom = QColor(0x1C, 0x23, 0x2C);
        edge = kAccent;
    }
    if (s == State::Down) {
        top = QColor(0x12, 0x60, 0x69);
        bottom = QColor(0x0B, 0x3A, 0x40);
        edge = kAccent;
    }
    if (s == State::Disable) {
        top = bottom = kDimFace;
        edge = QColor(0x20, 0x26, 0x2E);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(VerticalGradient(r, top, bottom));
    p.setPen(QPen(edge, 1));
    // The half pixel puts the 1 pixel outline on pixel centres, so level edges stay sharp under
    // antialiasing.
    p.drawPath(shape.translated(0.5, 0.5));
    if (s == State::Down || s == State::Over) {
        p.setPen(QPen(kAccent, s == State::Down ? 3 : 2));
        // Both bars end at the same lower edge, bottom() + 1: the 3 pixel pen is centred at
        // bottom() - 0.5 and the 2 pixel pen at bottom(). QRect::bottom() is the last row inside
        // the rectangle, not the row after it.
        const double y = r.bottom() - (s == State::Down ? 0.5 : 0);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 2, y));
    }
    p.restore();
}

// The variant doubles as the icon name; "close" also switches the hover and pressed colours from
// accent to danger.
void IconButton(QPainter& p, const QRect& r, const ElementStyle& st, State s) {
    const bool close = st.variant == "close";
    const std::string name = close ? "close" : st.variant;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (s == State::Over || s == State::Down) {
        QColor bg = close ? kDanger : kAccent;
        bg.setAlphaF(s == State::Over ? 0.16 : 0.32);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    p.restore();
    QColor ink = InkFor(s);
    // Normal and Disable keep the shared ink, so a close button at rest looks like its neighbours.
    if (close && s != State::Normal && s != State::Disable)
        ink = s == State::Over ? kDanger : kLight;
    const double side = std::min(r.width(), r.height()) * 0.72;
    DrawIcon(p, name,
             QRectF(r.center().x() + 0.5 - side / 2, r.center().y() + 0.5 - side / 2, side, side),
             ink);
    // The badge starts at right() - 15 and is 16 wide, so it ends flush with the element's right
    // side. A bare "badge" option is enough, since it is stored as "1". A disabled button shows no
    // badge.
    if (!st.Option("badge").empty() && s != State::Disable) {
        // the update count sits on this badge (the element's text rectangle)
        const QRectF badge = QRectF(r.right() - 15, r.top() + 2, 16, 13);
        Panel(p, badge, 6, QBrush(kDanger), QColor(0x8A, 0x1E, 0x33));
    }
}

void Dropdown(QPainter& p, const QRect& r, const ElementStyle& st, State s) {
    // The button is painted first because the arrow and divider lie on top of it. Options such as
    // legend and radius therefore work for dropdowns too.
    Button(p, r, st, s);
    const QRectF box(r.right() - 20, r.center().y() - 6, 12, 12);
    DrawIcon(p, "down", box, s == State::Disable ? kDim : (s == State::Normal ? kMuted : kAccent));
    p.save();
    p.setPen(QPen(s == State::Disable ? QColor(0x22, 0x29, 0x31) : kEdge, 1));
    // The divider is 24.5 pixels left of right(). The implicit text rectangle ends at right() -
    // 25, so text stops where the line begins.
    p.drawLine(QPointF(r.right() - 24.5, r.top() + 7), QPointF(r.right() - 24.5, r.bottom() - 6));
    p.restore();
}

// A radio or check element wider than twice its height carries its own text: the mark sits at
// the left and the row lights up on hover.
bool IsTextRow(const QRect& r) {
    // Exactly twice the height is still a bare mark: 36 by 18 is not a row, 37 by 18 is.
    // AddImplicitSubRect uses the same test, so the mark's place and the text rectangle agree.
    return r.width() > 2 * r.height();
}

QRectF MarkBox(const QRect& r) {
    // The mark is square and at most 18 pixels. In a row it covers 4 to 22 pixels from the left,
    // which leaves 8 before the text at 30; a bare mark is centred in the element.
    const double side = std::min(18, std::min(r.width(), r.height()));
    const double left = IsTextRow(r) ? r.left() + 4 : r.left() + (r.width() - side) / 2.0;
    return QRectF(left, r.top() + (r.height() - side) / 2.0, side, side);
}

void RowHover(QPainter& p, const QRect& r, State s) {
    // Bare marks get no background; for them the ring colour alone shows the hover.
    if (!IsTextRow(r) || (s != State::Over && s != State::Down)) return;
    QColor bg = kAccent;
    bg.setAlphaF(s == State::Over ? 0.08 : 0.12);
    Panel(p, r, 5, QBrush(bg), QColor());
}

void Radio(QPainter& p, const QRect& r, State s) {
    RowHover(p, r, s);
    const QRectF b = MarkBox(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring =
        s == State::Disable ? kDim : (s == State::Normal ? QColor(0x5A, 0x66, 0x75) : kAccent);
    p.setPen(QPen(ring, 1.6));
    p.setBrush(s == State::Disable ? kDimFace : kField);
    p.drawEllipse(b.adjusted(1, 1, -1, -1));
    // Down is the chosen state: it adds the dot and a halo. With its 2 pixel pen the halo reaches
    // 2.5 pixels beyond the mark box, which the 4 pixel row margin leaves room for.
    if (s == State::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(b.center(), b.width() * 0.24, b.width() * 0.24);
        QColor halo = kAccent;
        halo.setAlphaF(0.25);
        p.setPen(QPen(halo, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(b.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
    p.restore();
}

void Check(QPainter& p, const QRect& r, State s) {
    RowHover(p, r, s);
    const QRectF b = MarkBox(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring =
        s == State::Disable ? kDim : (s == State::Normal ? QColor(0x5A, 0x66, 0x75) : kAccent);
    p.setPen(QPen(ring, 1.6));
    p.setBrush(s == State::Down ? kAccent : (s == State::Disable ? kDimFace : kField));
    p.drawRoundedRect(b.adjusted(1, 1, -1, -1), 3.5, 3.5);
    if (s == State::Down) {
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with the mark. In an 18 pixel
        // box they lie at (4.68, 9.36), (7.92, 12.6) and (13.68, 5.76).
        tick.moveTo(b.left() + b.width() * 0.26, b.top() + b.height() * 0.52);
        tick.lineTo(b.left() + b.width() * 0.44, b.top() + b.height() * 0.70);
        tick.lineTo(b.left() + b.width() * 0.76, b.top() + b.height() * 0.32);
        p.setPen(QPen(kWindow, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.restore();
}

void Swatch(QPainter& p, const ElementLine& line, State s) {
    const QRect r = line.rect;
    const QColor edge =
        s == State::Disable ? QColor(0x22, 0x29, 0x31) : (s == State::Normal ? kEdge : kAccent);
    if (s == State::Down) Glow(p, r, 5, kAccent, 3);
    Panel(p, r, 5, QBrush(s == State::Down ? kAccentDeep : kField), edge);
    if (s == State::Down) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kAccent, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 with a 2 pixel pen, this ring covers the outer 2 pixels and stays clear of
        // the implicit colour area, which starts 4 pixels in.
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
        p.restore();
    }
    // Drawn last and taken from the line's sub-rectangle, so that area looks the same whatever the
    // state.
    Checker(p, line.SubRect());
}

void Track(QPainter& p, const QRect& r, const ElementStyle& st, State s) {
    const double h = 6;
    // A groove 6 pixels high, centred on the middle row: for top 0 and height 20, center().y() is
    // 9 and the groove runs from 6.5 to 12.5.
    const QRectF groove(r.left() + 2, r.center().y() + 0.5 - h / 2, r.width() - 4, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(s == State::Over ? QColor(0x45, 0x52, 0x61) : QColor(0x2C, 0x35, 0x40), 1));
    p.setBrush(s == State::Disable ? kDimFace : kField);
    p.drawRoundedRect(groove.adjusted(-0.5, -0.5, 0.5, 0.5), h / 2, h / 2);
    // The Down picture fills the groove over its full length, whatever value the track stands for.
    // A variant other than red, green or blue keeps the accent colour.
    if (s == State::Down) {
        QColor to = kAccent;
        if (st.variant == "red") to = QColor(0xFF, 0x3B, 0x4E);
        if (st.variant == "green") to = QColor(0x3B, 0xF0, 0x6A);
        if (st.variant == "blue") to = QColor(0x3B, 0x7B, 0xFF);
        QLinearGradient g(groove.topLeft(), groove.topRight());
        g.setColorAt(0, Mix(to, kField, 0.65));
        g.setColorAt(1, to);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(groove, h / 2, h / 2);
    }
    p.restore();
}

void Level(QPainter& p, const QRect& r, State s) {
    Panel(p, r, 4, QBrush(kField), s == State::Disable ? kDim : kEdge);
    // Normal and Disable leave the bar empty. The fill is inset by 2 so that the outline stays
    // visible around it.
    if (s == State::Over || s == State::Down) {
        // Over above the threshold, Down below it
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, s == State::Over ? kAccentMid : QColor(0x8A, 0x5A, 0x10));
        g.setColorAt(1, s == State::Over ? kAccent : QColor(0xFF, 0xB0, 0x2E));
        Panel(p, QRectF(r).adjusted(2, 2, -2, -2), 3, QBrush(g), QColor());
    }
}

void Spin(QPainter& p, const QRect& r, State s) {
    Panel(p, r, 5, QBrush(s == State::Disable ? kDimFace : kField),
          s == State::Normal ? kEdge : (s == State::Disable ? kDim : kAccent));
    const QRect buttons(r.right() - 15, r.top() + 1, 15, r.height() - 2);
    const QColor ink = InkFor(s);
    const int half = r.height() / 2;
    DrawIcon(p, "down",
             QRectF(buttons.left(), buttons.top() + half - 12, 14, 12).adjusted(0, -1, 0, 1), ink);
    p.save();
    // The up arrow is the "down" icon turned by 180 degrees. The origin moves to the arrow's
    // centre first and the icon box is centred on it, so the turn flips the arrow in place.
    p.translate(buttons.left() + 7, buttons.top() + 6);
    p.rotate(180);
    DrawIcon(p, "down", QRectF(-7, -6, 14, 12), ink);
    p.restore();
}

// Over and Down look like Normal here; a disabled field differs in its outline alone.
void Field(QPainter& p, const QRect& r, State s) {
    // flat inside: an edit placed here takes the centre pixel as its background
    Panel(p, r, 4, QBrush(kField), s == State::Disable ? QColor(0x20, 0x26, 0x2E) : kCardEdge);
}

// The panel reaches 3 pixels beyond the element on each side, so neighbours need that much room.
// Its gradient uses the same two colours as Backdrop in device_picture.cpp.
void Well(QPainter& p, const QRect& r) {
    Panel(p, QRectF(r).adjusted(-3, -3, 3, 3), 8,
          VerticalGradient(r, QColor(0x0B, 0x0E, 0x12), QColor(0x10, 0x14, 0x1A)), kCardEdge);
}

void DeviceToggle(QPainter& p, const QRect& r, const ElementStyle& st, State s) {
    // These are the Normal colours; each test below replaces the whole set for its state. The
    // variant names the icon.
    Face f{kRaised, kRaisedLow, kEdge};
    QColor ink = kMuted;
    if (s == State::Over) {
        f = {QColor(0x28, 0x31, 0x3C), QColor(0x1F, 0x27, 0x30), kAccent};
        ink = kLight;
    }
    if (s == State::Down) {
        f = {QColor(0x0F, 0x55, 0x5E), kAccentDeep, kAccent};
        ink = kAccent;
    }
    if (s == State::Disable) {
        f = {kDimFace, kDimFace, QColor(0x1F, 0x25, 0x2C)};
        ink = QColor(0x30, 0x37, 0x40);
    }
    if (s == State::Down) Glow(p, r, 8, kAccent, 4);
    Panel(p, r, 8, VerticalGradient(r, f.top, f.bottom), f.edge);
    const double side = std::min(r.width(), r.height()) * 0.62;
    DrawIcon(p, st.variant,
             QRectF(r.center().x() + 0.5 - side / 2, r.center().y() + 0.5 - side / 2, side, side),
             ink);
    if (s == State::Down) {
        // a lit dot: this kind takes part
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(r.right() - 8, r.top() + 9), 3, 3);
        p.restore();
    }
}

}  // namespace

// The fallback applies when the key is absent. A key given as "size=" is present with an empty
// value, which std::stod would reject.
std::string ElementStyle::Option(const std::string& key, const std::string& fallback) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// For example, "button:primary,radius=8,iconleft" gives kind "button", variant "primary", and
// options radius "8" and iconleft "1". Commas split the text before anything else, so a legend
// cannot contain one. Empty text gives an empty kind, which DrawElement does not draw.
ElementStyle ParseElementStyle(const std::string& text) {
    ElementStyle style;
    std::stringstream in(text);
    std::string raw;
    bool first = true;
    while (std::getline(in, raw, ',')) {
        // Trims the whole item, not the two sides of its equals sign: "size = 12" would be stored
        // under "size " with a trailing space and not be found.
        const std::string part(Trim(raw));
        if (first) {
            const auto colon = part.find(':');
            if (colon == std::string::npos) {
                style.kind = part;
            } else {
                style.kind.assign(part, 0, colon);
                style.variant.assign(part, colon + 1);
            }
            first = false;
            continue;
        }
        const auto eq = part.find('=');
        if (eq == std::string::npos) {
            style.options[part] = "1";
        } else {
            // The split is at the first equals sign, so a value may contain more of them; a
            // repeated key keeps its last value.
            style.options[std::string(part, 0, eq)] = std::string(part, eq + 1);
        }
    }
    return style;
}

void AddImplicitSubRect(ElementLine& line, const ElementStyle& style) {
    // A line that already has a value in a is left alone, whether that value is a slant or a
    // sub-rectangle position.
    if (line.a != -32768) return;
    const QRect r = line.rect;
    if (style.kind == "swatch") {
        // A margin of 4 on each side: a swatch at 10,10 sized 40 by 20 gets 14,14 sized 32 by 12.
        line.a = r.left() + 4;
        line.b = r.top() + 4;
        line.c = r.width() - 8;
        line.d = r.height() - 8;
    } else if (style.kind == "dropdown") {
        line.a = r.left() + 2;
        line.b = r.top();
        line.c = r.width() - 28;
        line.d = r.height();
    } else if ((style.kind == "radio" || style.kind == "check") && IsTextRow(r)) {
        line.a = r.left() + 30;
        line.b = r.top();
        line.c = r.width() - 32;
        line.d = r.height();
    } else if (style.kind == "button" && !style.Option("tag").empty()) {
        // Starts 4 pixels after the tag and ends 4 before the button's right side.
        line.a = r.left() + 44;
        line.b = r.top();
        line.c = r.width() - 48;
        line.d = r.height();
    }
}

void DrawElement(QPainter& p, const ElementLine& line, const ElementStyle& style, State state) {
    // Hide paints nothing, leaving whatever is already on the canvas, and so does a kind that
    // matches no branch below. Kinds are compared exactly, including case.
    if (state == State::Hide) return;
    const QRect r = line.rect;
    const std::string& k = style.kind;
    if (k == "button")
        Button(p, r, style, state);
    else if (k == "tab")
        Tab(p, line, state);
    else if (k == "icon")
        IconButton(p, r, style, state);
    else if (k == "dropdown")
        Dropdown(p, r, style, state);
    else if (k == "radio")
        Radio(p, r, state);
    else if (k == "check")
        Check(p, r, state);
    else if (k == "swatch")
        Swatch(p, line, state);
    else if (k == "track")
        Track(p, r, style, state);
    else if (k == "level")
        Level(p, r, state);
    else if (k == "spin")
        Spin(p, r, state);
    else if (k == "field")
        Field(p, r, state);
    else if (k == "well")
        Well(p, r);
    else if (k == "device")
        DeviceToggle(p, r, style, state);
}

}  // namespace vt::skingen
