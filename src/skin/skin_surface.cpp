#include "skin/skin_surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace vt::skin {

SkinSurface::SkinSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinSurface::SetPicture(const QImage& picture) {
    source_ = {};
    picture_ = picture;
    Refresh();
}

void SkinSurface::ShowPage(PageSource source) {
    source_ = std::move(source);
    picture_ = QImage();
    Refresh();
}

void SkinSurface::Refresh() {
    const QSize shown = Picture().size();
    if (size() != shown) resize(shown);
    update();
}

void SkinSurface::Refresh(const Rect& rect) {
    if (size() != Picture().size()) {
        Refresh();
        return;
    }
    update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void SkinSurface::SetBand(const Rect& band) {
    if (band == band_) return;
    band_ = band;
    update();
}

void SkinSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), Picture(), r);
    if (!band_.Empty()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(band_.left, band_.top, band_.Width(), band_.Height()));
    }
}

void SkinSurface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (hideHandler_) hideHandler_();
}

void SkinSurface::mousePressEvent(QMouseEvent* event) {
    Forward(event, true);
}
void SkinSurface::mouseMoveEvent(QMouseEvent* event) {
    Forward(event, false);
}
void SkinSurface::mouseReleaseEvent(QMouseEvent* event) {
    Forward(event, false);
}

void SkinSurface::Forward(QMouseEvent* event, bool press) {
    if (!pointerHandler_) return;
    const QPoint p = event->position().toPoint();
    pointerHandler_(p.x(), p.y(), press);
}

}  // namespace vt::skin
