#pragma once
// The picture control that shows a skin page: it shows the page bitmap of the page it serves
// (repainting the parts the page presents) or a picture of its own, sizes itself to it, and
// hands pointer presses, moves and releases and the keyboard to the page. It takes the focus by
// Tab and by click, and draws the focus mark the page names while it has the focus.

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

    // Keys for the page: true when the page used the key (the others go on to the window).
    using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // Tab (forward) or Shift+Tab: the page moves its focus on and returns true, or returns false
    // at its last (first) control; `entering`: the focus comes from another widget or wraps
    // around, so the page starts at its first (last) control.
    using TabHandler = std::function<bool(bool forward, bool entering)>;
    void SetTabHandler(TabHandler handler) { tabHandler_ = std::move(handler); }
    // The frame of the focused element; empty: none. Shown while the surface has the focus.
    void SetFocusMark(const Rect& mark);
    const Rect& FocusMark() const { return focusMark_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void Forward(QMouseEvent* event, bool press);

    PageSource source_;
    QImage picture_;
    Rect band_;
    Rect focusMark_;
    PointerHandler pointerHandler_;
    std::function<void()> hideHandler_;
    KeyHandler keyHandler_;
    TabHandler tabHandler_;
};

}  // namespace vt::skin
