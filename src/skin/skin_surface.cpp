#include "skin/skin_surface.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/skin_pixels.h"

namespace vt::skin {

TSkinSurface::TSkinSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinSurface::SetPicture(const QImage& page) {
    picture_ = page;  // shared until either side is drawn into
    if (size() != picture_.size()) resize(picture_.size());
    update();
}

void TSkinSurface::UpdatePicture(const QImage& page, const Rect& rect) {
    if (picture_.size() != page.size()) {
        SetPicture(page);
        return;
    }
    CopyRect(picture_, page, rect);
    update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void TSkinSurface::SetBand(const Rect& band) {
    if (band == band_) return;
    band_ = band;
    update();
}

void TSkinSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), picture_, r);
    if (!band_.Empty()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(band_.left, band_.top, band_.Width(), band_.Height()));
    }
}

void TSkinSurface::mousePressEvent(QMouseEvent* event) {
    Forward(event, true);
}
void TSkinSurface::mouseMoveEvent(QMouseEvent* event) {
    Forward(event, false);
}
void TSkinSurface::mouseReleaseEvent(QMouseEvent* event) {
    Forward(event, false);
}

void TSkinSurface::Forward(QMouseEvent* event, bool press) {
    if (!pointerHandler_) return;
    const QPoint p = event->position().toPoint();
    pointerHandler_(p.x(), p.y(), press);
}

}  // namespace vt::skin
