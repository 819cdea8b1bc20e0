#include "skin/skin_surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace vt::skin {

TSkinSurface::TSkinSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinSurface::SetPicture(const QImage& picture) {
    source_ = {};
    picture_ = picture;
    Refresh();
}

void TSkinSurface::ShowPage(PageSource source) {
    source_ = std::move(source);
    picture_ = QImage();
    Refresh();
}

void TSkinSurface::Refresh() {
    const QSize shown = Picture().size();
    if (size() != shown) resize(shown);
    update();
}

void TSkinSurface::Refresh(const Rect& rect) {
    if (size() != Picture().size()) {
        Refresh();
        return;
    }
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
    painter.drawImage(r.topLeft(), Picture(), r);
    if (!band_.Empty()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(band_.left, band_.top, band_.Width(), band_.Height()));
    }
}

void TSkinSurface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (hideHandler_) hideHandler_();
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
