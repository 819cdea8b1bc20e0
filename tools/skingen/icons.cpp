/*
 * Turns an icon name into strokes on a painter. DrawIcon looks the name up in a table of drawing
 * functions, maps a 24 x 24 grid onto the largest centred square of the box, sets the pen and an
 * empty brush, and calls the function. The functions take colour, line width and scale from the
 * painter, so they work only inside that setup. Some also move the origin or change the pen and
 * leave it so, relying on DrawIcon's closing restore.
 */
#include "icons.h"

#include <QPainterPath>
#include <QtMath>
#include <functional>
#include <map>

namespace vt::skingen {
namespace {

// Every icon is drawn in a 24 x 24 design grid; the painter is scaled to the box.
using IconFn = std::function<void(QPainter&)>;

// Needs the empty brush DrawIcon sets: with a filled brush, Qt would close an open path such as a
// chevron and fill it.
void Stroke(QPainter& p, const QPainterPath& path) {
    p.drawPath(path);
}

void Minimise(QPainter& p) {
    p.drawLine(QPointF(6, 13), QPointF(18, 13));
}

void Close(QPainter& p) {
    p.drawLine(QPointF(7, 7), QPointF(17, 17));
    p.drawLine(QPointF(17, 7), QPointF(7, 17));
}

void Help(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath q;
    q.moveTo(9.2, 9.6);
    q.cubicTo(9.2, 6.6, 14.8, 6.6, 14.8, 9.6);
    q.cubicTo(14.8, 11.6, 12, 11.8, 12, 14);
    Stroke(p, q);
    // A point drawn with the round-capped pen comes out as a dot as wide as the stroke, so the dot
    // grows and shrinks with the lines.
    p.drawPoint(QPointF(12, 17.2));
}

void Globe(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QPointF(12, 12), 4, 9);
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
    p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
    p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
}

void Web(QPainter& p) {
    // a house: the maker's web site
    QPainterPath q;
    q.moveTo(4, 11.5);
    q.lineTo(12, 4.5);
    q.lineTo(20, 11.5);
    Stroke(p, q);
    QPainterPath body;
    body.moveTo(6.5, 10);
    body.lineTo(6.5, 19.5);
    body.lineTo(17.5, 19.5);
    body.lineTo(17.5, 10);
    Stroke(p, body);
    p.drawRect(QRectF(10.2, 13.5, 3.6, 6));
}

// The base shape points right with its tip at (3.5, 0) from the centre. Qt's y axis runs down, so
// positive angles turn clockwise: 90 moves the tip to (0, 3.5), which points down. The moved
// origin is left for DrawIcon to restore.
void Chevron(QPainter& p, double angle) {
    p.translate(12, 12);
    p.rotate(angle);
    QPainterPath q;
    q.moveTo(-2.5, -6);
    q.lineTo(3.5, 0);
    q.lineTo(-2.5, 6);
    Stroke(p, q);
}

void Update(QPainter& p) {
    p.drawLine(QPointF(12, 3.5), QPointF(12, 14.5));
    QPainterPath head;
    head.moveTo(7.5, 10);
    head.lineTo(12, 14.5);
    head.lineTo(16.5, 10);
    Stroke(p, head);
    QPainterPath tray;
    tray.moveTo(4, 15);
    tray.lineTo(4, 20);
    tray.lineTo(20, 20);
    tray.lineTo(20, 15);
    Stroke(p, tray);
}

void Reset(QPainter& p) {
    QPainterPath q;
    // Qt measures arc angles counter-clockwise from three o'clock. Starting at 120 and sweeping
    // 280 ends at 400, that is 40 degrees, which leaves an 80 degree gap at the top. arcMoveTo
    // keeps arcTo from drawing a line from the path's origin to the start.
    q.arcMoveTo(QRectF(4, 4, 16, 16), 120);
    q.arcTo(QRectF(4, 4, 16, 16), 120, 280);
    Stroke(p, q);
    QPainterPath head;
    // The middle point lies almost on the arc's start, about (8, 5.1), so the head joins the line
    // there.
    head.moveTo(4.2, 4.8);
    head.lineTo(7.8, 5.4);
    head.lineTo(7.2, 9.2);
    Stroke(p, head);
}

void Warning(QPainter& p) {
    QPainterPath q;
    q.moveTo(12, 3.5);
    q.lineTo(21, 19.5);
    q.lineTo(3, 19.5);
    q.closeSubpath();
    Stroke(p, q);
    p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
    p.drawPoint(QPointF(12, 16.8));
}

void Info(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
    p.drawPoint(QPointF(12, 7.8));
}

void Keyboard(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 6.5, 19, 11), 2, 2);
    for (int i = 0; i < 5; ++i) p.drawPoint(QPointF(5.5 + i * 3.25, 9.8));
    for (int i = 0; i < 5; ++i) p.drawPoint(QPointF(5.5 + i * 3.25, 12.3));
    p.drawLine(QPointF(8, 14.8), QPointF(16, 14.8));
}

void Mouse(QPainter& p) {
    p.drawRoundedRect(QRectF(7, 3, 10, 18), 5, 5);
    p.drawLine(QPointF(12, 3.5), QPointF(12, 9.5));
    p.drawLine(QPointF(7.3, 9.5), QPointF(16.7, 9.5));
}

void MousePad(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.5, 2.5);
    QPen glow = p.pen();
    // The inner outline is thinner: a 1.9 pen becomes 1.14 grid units. The changed pen stays set
    // until DrawIcon restores the painter.
    glow.setWidthF(glow.widthF() * 0.6);
    p.setPen(glow);
    p.drawRoundedRect(QRectF(5, 8, 14, 8), 1.2, 1.2);
}

void Headset(QPainter& p) {
    QPainterPath band;
    band.moveTo(4.5, 15);
    band.lineTo(4.5, 12);
    band.cubicTo(4.5, 2.5, 19.5, 2.5, 19.5, 12);
    band.lineTo(19.5, 15);
    Stroke(p, band);
    p.drawRoundedRect(QRectF(3.5, 13, 4.5, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(16, 13, 4.5, 7), 1.5, 1.5);
}

void Speaker(QPainter& p) {
    p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
    p.drawEllipse(QPointF(12, 14.5), 3.6, 3.6);
    p.drawEllipse(QPointF(12, 7), 1.6, 1.6);
}

void Chassis(QPainter& p) {
    p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 1.5, 1.5);
    p.drawLine(QPointF(9, 6), QPointF(15, 6));
    p.drawLine(QPointF(9, 8.5), QPointF(15, 8.5));
    p.drawEllipse(QPointF(12, 16), 1.8, 1.8);
}

void Fan(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
    for (int i = 0; i < 4; ++i) {
        // Save and restore wrap each blade because translate and rotate add up; without them the
        // second blade would turn around a shifted centre.
        p.save();
        p.translate(12, 12);
        p.rotate(i * 90.0);
        QPainterPath blade;
        blade.moveTo(0, -2);
        blade.cubicTo(-4.5, -4, -3.5, -8, 0.5, -7.5);
        blade.cubicTo(2.5, -6, 2, -3.5, 0, -2);
        Stroke(p, blade);
        p.restore();
    }
}

void Hub(QPainter& p) {
    p.drawLine(QPointF(12, 20), QPointF(12, 5.5));
    QPainterPath head;
    head.moveTo(9.5, 7.5);
    head.lineTo(12, 4);
    head.lineTo(14.5, 7.5);
    Stroke(p, head);
    QPainterPath left;
    left.moveTo(12, 16);
    left.lineTo(6.5, 12.5);
    left.lineTo(6.5, 10);
    Stroke(p, left);
    p.drawEllipse(QPointF(6.5, 9), 1.5, 1.5);
    QPainterPath right;
    right.moveTo(12, 14);
    right.lineTo(17.5, 10.5);
    right.lineTo(17.5, 8.5);
    Stroke(p, right);
    p.drawRect(QRectF(16, 6, 3, 2.5));
    p.drawEllipse(QPointF(12, 20), 1.4, 1.4);
}

// The table is built on the first call and then shared. The four arrow names are one Chevron at
// different angles.
const std::map<std::string, IconFn>& Icons() {
    static const std::map<std::string, IconFn> icons = {
        {"minimise", Minimise},
        {"close", Close},
        {"help", Help},
        {"web", Web},
        {"globe", Globe},
        {"left", [](QPainter& p) { Chevron(p, 180); }},
        {"right", [](QPainter& p) { Chevron(p, 0); }},
        {"down", [](QPainter& p) { Chevron(p, 90); }},
        {"up", [](QPainter& p) { Chevron(p, 270); }},
        {"update", Update},
        {"reset", Reset},
        {"warning", Warning},
        {"info", Info},
        {"keyboard", Keyboard},
        {"mouse", Mouse},
        {"mousepad", MousePad},
        {"headset", Headset},
        {"speaker", Speaker},
        {"chassis", Chassis},
        {"fan", Fan},
        {"hub", Hub},
    };
    return icons;
}

}  // namespace

bool DrawIcon(QPainter& p, const std::string& name, const QRectF& box, const QColor& colour) {
    const auto it = Icons().find(name);
    // An unknown name returns before the painter is touched, so there is nothing to restore.
    if (it == Icons().end()) return false;
    // The shorter side sets the scale, so a box that is not square keeps the icon's proportions:
    // 40 x 20 gives a side of 20, drawn from x = 10 to 30. The pen is scaled too: at side 20 a
    // width of 1.9 becomes about 1.6 pixels.
    const double side = std::min(box.width(), box.height());
    const double scale = side / 24.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(scale, scale);
    // thinner strokes on large icons, thicker on small ones, so both stay crisp
    p.setPen(QPen(colour, side >= 20 ? 1.9 : 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    it->second(p);
    p.restore();
    return true;
}

}  // namespace vt::skingen
