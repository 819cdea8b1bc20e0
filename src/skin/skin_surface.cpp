/*
 * Paints one picture in a widget and passes input on through handlers set by the owner. The
 * picture comes from a source called at each use, or from a stored one when no source is set, and
 * Refresh fits the widget to its size in widget pixels. New pictures, bands and focus marks only
 * schedule a repaint; paintEvent later draws the picture, then the band, then the mark. Tab is
 * offered to the page before Qt moves the focus.
 */
#include "skin/skin_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vt::skin {

namespace {

// A picture's size in widget pixels (a page on a scaled-up screen holds two pixels per page
// pixel).
QSize ShownSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

}  // namespace

SkinSurface::SkinSurface(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held, and the pointer handler
    // would get no hover.
    setMouseTracking(true);
    // Qt does not clear the background before painting, so paintEvent has to cover the whole
    // exposed area with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void SkinSurface::SetPicture(const QImage& picture) {
    // Picture() prefers the source, so a source left set would hide the new picture.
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
    const QSize shown = ShownSize(Picture());
    if (size() != shown) resize(shown);
    update();
}

void SkinSurface::Refresh(const Rect& rect) {
    // A picture of another size makes the rectangle insufficient: the widget is resized and
    // painted whole.
    if (size() != ShownSize(Picture())) {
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

void SkinSurface::SetFocusMark(const Rect& mark) {
    if (mark == focusMark_) return;
    focusMark_ = mark;
    update();
}

void SkinSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    const QImage& picture = Picture();
    // The event counts widget pixels, the picture its own: at ratio 2, a strip at x 10 and 20 wide
    // is read from x 20, 40 wide.
    const qreal ratio = picture.devicePixelRatio();
    // On a screen whose scale is not the picture's (125 %, 150 %), smoothly.
    if (ratio != devicePixelRatioF()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(r), picture,
                      QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    if (!band_.Empty()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(band_.left, band_.top, band_.Width(), band_.Height()));
    }
    // The 1.5 inset keeps the 3-pixel pen inside the mark: for a mark starting at 10 the line runs
    // at 11.5 and covers 10 to 13.
    if (!focusMark_.Empty() && hasFocus()) {
        // Dark under light, so that it shows on every part of every skin.
        const QRectF frame(focusMark_.left + 1.5, focusMark_.top + 1.5, focusMark_.Width() - 3.0,
                           focusMark_.Height() - 3.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(frame);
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

void SkinSurface::keyPressEvent(QKeyEvent* event) {
    if (keyHandler_ && keyHandler_(event->key(), event->modifiers()))
        event->accept();
    else
        event->ignore();  // on to the window: Enter and Escape for its OK and Cancel
}

void SkinSurface::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Focus gained by a click or from code does not move the page to its first or last control.
    if (tabHandler_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        tabHandler_(reason == Qt::TabFocusReason, true);
    update();
}

void SkinSurface::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool SkinSurface::focusNextPrevChild(bool next) {
    // Here the page only steps between its own controls; Qt searches for another widget once it
    // returns false.
    if (tabHandler_ && hasFocus() && tabHandler_(next, false)) return true;
    const bool moved = QWidget::focusNextPrevChild(next);
    // The only stop in its window: the focus stays here and the page starts over.
    if (tabHandler_ && QApplication::focusWidget() == this) return tabHandler_(next, true);
    return moved;
}

void SkinSurface::Forward(QMouseEvent* event, bool press) {
    if (!pointerHandler_) return;
    const QPoint p = event->position().toPoint();
    pointerHandler_(p.x(), p.y(), press);
}

}  // namespace vt::skin
