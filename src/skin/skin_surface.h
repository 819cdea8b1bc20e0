#pragma once
// The picture control that shows a skin page: it shows the page bitmap of the page it serves
// (repainting the parts the page presents) or a picture of its own, sizes itself to it, and
// hands pointer presses, moves and releases to the page.

#include <QImage>
#include <QWidget>
#include <functional>

#include "skin/skin_rect.h"

namespace vt::skin {

class SkinSurface : public QWidget {
    Q_OBJECT
  public:
    // (x, y) in page pixels; press: the event is a button press.
    using PointerHandler = std::function<void(int x, int y, bool press)>;

    explicit SkinSurface(QWidget* parent = nullptr);

    // Gives the page bitmap of the page shown, which may unpack it.
    using PageSource = std::function<const QImage&()>;

    const QImage& Picture() const { return source_ ? source_() : picture_; }
    // Shows a copy of `picture` (and takes its size, in pixels of its device pixel ratio).
    void SetPicture(const QImage& picture);
    // Shows the page bitmap that `source` gives, without a copy, and takes its size.
    void ShowPage(PageSource source);
    // Repaints the whole picture (taking its size again) or one rectangle of it.
    void Refresh();
    void Refresh(const Rect& rect);
    // A 2-pixel white frame drawn over the picture (the selection band); empty: none.
    void SetBand(const Rect& band);
    void SetPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }
    // Called when the surface is hidden, also with its window.
    void SetHideHandler(std::function<void()> handler) { hideHandler_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Forward(QMouseEvent* event, bool press);

    PageSource source_;
    QImage picture_;
    Rect band_;
    PointerHandler pointerHandler_;
    std::function<void()> hideHandler_;
};

}  // namespace vt::skin
