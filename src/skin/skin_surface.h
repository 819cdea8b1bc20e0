#pragma once
// The picture control that shows a skin page: it keeps its own copy of the last presented page,
// sizes itself to it, and hands pointer presses, moves and releases to the page it serves.

#include <QImage>
#include <QWidget>
#include <functional>

#include "skin/skin_rect.h"

namespace vt::skin {

class TSkinSurface : public QWidget {
    Q_OBJECT
  public:
    // (x, y) in page pixels; press: the event is a button press.
    using PointerHandler = std::function<void(int x, int y, bool press)>;

    explicit TSkinSurface(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    // Takes the whole page (and its size).
    void SetPicture(const QImage& page);
    // Copies one rectangle of the page into the shown picture and repaints only that part.
    void UpdatePicture(const QImage& page, const Rect& rect);
    // A 2-pixel white frame drawn over the picture (the selection band); empty: none.
    void SetBand(const Rect& band);
    void SetPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Forward(QMouseEvent* event, bool press);

    QImage picture_;
    Rect band_;
    PointerHandler pointerHandler_;
};

}  // namespace vt::skin
