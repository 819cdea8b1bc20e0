/*
 * Gives the painting code its canvases and basic shapes. The draw scale is the one piece of shared
 * state: Canvas reads it when an image is created, so a later SetDrawScale does not affect images
 * that already exist. The helpers that paint save and restore the painter around their work.
 */
#include "paint_kit.h"

#include <QLinearGradient>

#include "palette.h"

namespace vt::skingen {

namespace {

int drawScale = 1;

}  // namespace

void SetDrawScale(int scale) {
    drawScale = scale;
}

int DrawScale() {
    return drawScale;
}

QImage Canvas(const QSize& size, QImage::Format format) {
    // At scale 2 a 16 x 16 picture gets 32 x 32 real pixels, while the ratio keeps painter
    // coordinates at 16 x 16. The pixels start uninitialised, so the caller must fill them.
    QImage image(size * drawScale, format);
    image.setDevicePixelRatio(drawScale);
    return image;
}

QSize SkinSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

QBrush VerticalGradient(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

void Panel(QPainter& p, const QRectF& r, double radius, const QBrush& fill, const QColor& edge) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(edge.isValid() ? QPen(edge, 1.0) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // Half a pixel inward keeps the whole outline within r; the inset also applies when an invalid
    // edge colour turns the outline off.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void Glow(QPainter& p, const QRectF& r, double radius, const QColor& colour, int spread) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Ring i lies i - 0.5 outside r and fades outward: with spread 4 the alpha falls from 0.22 at
    // i = 1 to 0.055 at i = 4.
    for (int i = spread; i >= 1; --i) {
        QColor c = colour;
        c.setAlphaF(0.22 * (1.0 - (i - 1.0) / spread));
        p.setPen(QPen(c, 1.0));
        const QRectF g = r.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5);
        p.drawRoundedRect(g, radius + i, radius + i);
    }
    p.restore();
}

void Checker(QPainter& p, const QRect& r) {
    p.save();
    // Cuts the last squares when a side is not a multiple of 4.
    p.setClipRect(r);
    p.fillRect(r, QColor(0xF4, 0xF6, 0xF8));
    const QColor dark(0xE0, 0xE4, 0xE8);
    for (int y = r.top(); y <= r.bottom(); y += 4) {
        for (int x = r.left(); x <= r.right(); x += 4) {
            if (((x - r.left()) / 4 + (y - r.top()) / 4) % 2) p.fillRect(x, y, 4, 4, dark);
        }
    }
    p.restore();
}

void CentredText(QPainter& p, const QRectF& r, const QString& text, double pixelSize,
                 const QColor& colour, int flags) {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(BoldFont(pixelSize));
    p.setPen(colour);
    p.drawText(r, flags, text);
    p.restore();
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    // A t of 0 gives a and 1 gives b; alpha is not mixed, so the result is opaque.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

}  // namespace vt::skingen
