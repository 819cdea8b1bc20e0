/*
 * Paints the keyboard and mouse pad pictures. Both are drawn flat and oversized on a transparent
 * canvas, then DrawTilted maps that canvas in perspective onto the dark Backdrop, which shows
 * through wherever the flat picture is clear. DrawMousePad works in the coordinates of the painter
 * it is given and restores the painter's state.
 */
#include "device_picture.h"

#include <QPainterPath>

#include "palette.h"

namespace vt::skingen {
namespace {

QImage Backdrop(const QSize& size) {
    QImage image = Canvas(size, QImage::Format_RGB32);
    QPainter p(&image);
    const QRect all(QPoint(0, 0), size);
    p.fillRect(all, VerticalGradient(all, QColor(0x0B, 0x0E, 0x12), QColor(0x10, 0x14, 0x1A)));
    // a soft floor light under the device
    QRadialGradient floor(QPointF(size.width() / 2.0, size.height() * 0.78), size.width() * 0.5);
    QColor glow = colour::kAccent;
    glow.setAlphaF(0.16);
    floor.setColorAt(0, glow);
    // The rim keeps the accent colour at zero alpha, so the light fades out without shifting
    // towards another hue.
    glow.setAlphaF(0);
    floor.setColorAt(1, glow);
    p.fillRect(all, floor);
    return image;
}

// Draws a flat picture of a device as if seen from the front and above: the far edge narrower.
void DrawTilted(QPainter& p, const QImage& flat, const QSize& size) {
    const QSize f = SkinSize(flat);
    const double w = size.width() - 12.0;
    // The height is stretched by 1.25 but leaves 24 pixels free. For a 400 by 200 picture and a
    // 1200 by 432 flat image, w is 388 and h is min(176, 174.6) = 174.6; the far edge is then
    // inset by 34.92 on each side.
    const double h = std::min(size.height() - 24.0, w * f.height() / f.width() * 1.25);
    const double top = (size.height() - h) / 2 - 2, inset = w * 0.09;
    QPolygonF from, to;
    from << QPointF(0, 0) << QPointF(f.width(), 0) << QPointF(f.width(), f.height())
         << QPointF(0, f.height());
    to << QPointF(6 + inset, top) << QPointF(6 + w - inset, top) << QPointF(6 + w, top + h)
       << QPointF(6, top + h);
    QTransform t;
    if (!QTransform::quadToQuad(from, to, t)) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(t);
    p.drawImage(0, 0, flat);
    p.restore();
}

}  // namespace

QImage KeyboardPicture(const KeyboardLayout& layout, const QSize& size) {
    // drawn flat at three times the size it ends up, then tilted and scaled down
    const QSize body = KeyboardSize(KeyboardUnitFor(QSize(size.width() * 3, size.height() * 3)));
    QImage flat = Canvas(body, QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::transparent);
    {
        // The inner block ends this painter before DrawTilted reads the image.
        QPainter f(&flat);
        DrawKeyboard(f, layout, QRect(QPoint(0, 0), body), KeyLighting::Rgb, State::Normal);
    }
    QImage image = Backdrop(size);
    QPainter p(&image);
    DrawTilted(p, flat, size);
    return image;
}

void DrawMousePad(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = r.height() * 0.12;
    // the light ring around the edge runs through the colours
    QConicalGradient ring(r.center(), 90);
    // Stops 0 and 6 both have hue 0.5, so the ring closes without a seam; fmod wraps the hues that
    // reach 1.
    for (int i = 0; i <= 6; ++i)
        ring.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(0.5 + i / 6.0, 1.0), 0.85, 1.0));
    // Builds the glow from wide and faint (6.4 at opacity 0.12) to narrow and stronger (1.6 at
    // 0.48).
    for (int i = 4; i >= 1; --i) {
        QPen pen(QBrush(ring), i * 1.6);
        p.setOpacity(0.12 * (5 - i));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
    p.setOpacity(1);
    p.setPen(QPen(QBrush(ring), 2));
    p.setBrush(VerticalGradient(r, QColor(0x1C, 0x21, 0x28), QColor(0x12, 0x15, 0x1A)));
    p.drawRoundedRect(r, radius, radius);
    // a fine weave on the cloth
    p.setClipPath([&] {
        QPainterPath clip;
        clip.addRoundedRect(r.adjusted(3, 3, -3, -3), radius - 2, radius - 2);
        return clip;
    }());
    p.setPen(QPen(QColor(0x22, 0x28, 0x30), 1));
    // Starts one height left of the pad because the lines lean right by that much; otherwise the
    // upper left corner would stay bare.
    for (double x = r.left() - r.height(); x < r.right(); x += 5)
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    // The hub starts 3 above the pad's top edge, so the clip must be off before it is drawn.
    p.setClipping(false);
    // corner hub with the cable
    const QRectF hub(r.right() - r.width() * 0.16, r.top() - 3, r.width() * 0.11,
                     r.height() * 0.1 + 3);
    p.setPen(QPen(QColor(0x3A, 0x42, 0x4D), 1));
    p.setBrush(QColor(0x24, 0x29, 0x31));
    p.drawRoundedRect(hub, 3, 3);
    p.setPen(QPen(colour::kAccent, 1.2));
    p.drawLine(QPointF(hub.left() + 4, hub.bottom() - 3),
               QPointF(hub.right() - 4, hub.bottom() - 3));
    p.restore();
}

QImage MousePadPicture(const QSize& size) {
    const QSize flatSize(size.width() * 3, size.width() * 3 * 36 / 100);
    QImage flat = Canvas(flatSize, QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::transparent);
    {
        QPainter f(&flat);
        // Scaling the painter keeps DrawMousePad's fixed pen widths and margins in proportion to
        // the final size.
        f.scale(3, 3);
        DrawMousePad(f, QRectF(6, 6, size.width() - 12, flatSize.height() / 3.0 - 12));
    }
    QImage image = Backdrop(size);
    QPainter p(&image);
    DrawTilted(p, flat, size);
    return image;
}

}  // namespace vt::skingen
