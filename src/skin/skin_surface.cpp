#include "skin/skin_surface.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/skin_pixels.h"

namespace vt::skin {

TSkinSurface::TSkinSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinSurface::SetPicture(const QImage& picture) {
    page_ = nullptr;
    picture_ = picture;  // shared until either side is drawn into
    if (size() != picture_.size()) resize(picture_.size());
    update();
}

void TSkinSurface::ShowPage(const QImage& page) {
    page_ = &page;
    picture_ = QImage();
    if (size() != page.size()) resize(page.size());
    update();
}

void TSkinSurface::UpdatePicture(const QImage& page, const Rect& rect) {
    if (page_ == &page) {
        if (size() != page.size()) resize(page.size());
    } else if (Picture().size() != page.size()) {
        SetPicture(page);
        return;
    } else {
        if (page_ != nullptr) SetPicture(*page_);
        CopyRect(picture_, page, rect);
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
