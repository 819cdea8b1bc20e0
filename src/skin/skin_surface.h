#pragma once
// The picture control that shows a skin page: it shows the page bitmap of the page it serves
// (repainting the parts the page presents) or a picture of its own, sizes itself to it, and
// hands pointer presses, moves and releases to the page.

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

    const QImage& Picture() const { return page_ != nullptr ? *page_ : picture_; }
    // Shows a copy of `picture` (and takes its size).
    void SetPicture(const QImage& picture);
    // Shows `page` itself, without a copy, and takes its size: the page keeps it alive until
    // it sets another picture. Presenting the whole page again calls this again.
    void ShowPage(const QImage& page);
    // Repaints one rectangle of `page`; a page that is not the one shown is copied into the
    // shown picture there first.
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

    const QImage* page_ = nullptr;
    QImage picture_;
    Rect band_;
    PointerHandler pointerHandler_;
};

}  // namespace vt::skin
