// Pointer input of a skin page: element states, capture, clicks by kind, hints, cursors, the
// window drag, the selection band and the hover-leave poll.

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "skin/skin_balloon.h"
#include "skin/skin_page.h"

namespace vt::skin {

namespace {

// Turns pointer positions and the button state into hover, press, click, drag and selection on a
// page. SurfacePointer reads the button and window state and passes on to PointerPress or
// PointerEvent, which updates the captured element alone or all of them. Clicks are left as flags
// on the elements, and HandleClicks collects them after the new look is presented and calls the
// handler through Report and Dispatch. A drag takes over all pointer events until the button is up
// or the window is inactive. The variables here are shared by all pages.
unsigned g_handlerDepth = 0;
// The left button went down on a disabled control and is not up yet: neither the press nor
// the moves that follow it (also off the control) start a window drag. One pointer serves
// every page.
bool g_heldOnDisabled = false;
SkinBalloon* g_balloon = nullptr;

// Counts running handlers, nested ones included, and counts down even when a handler throws.
// Copying is forbidden because a copy would count down a second time.
struct DepthGuard {
    DepthGuard() { ++g_handlerDepth; }
    ~DepthGuard() { --g_handlerDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

void CancelBalloon() {
    if (g_balloon != nullptr && g_balloon->IsShowing()) g_balloon->Cancel();
}

bool CtrlDown() {
    // Asks for the keyboard's present state instead of the one stored with the last event.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

bool IsDispatchingSkinEvent() {
    return g_handlerDepth > 0;
}
// The balloon stays the caller's and must live until another one or null is set. Null turns hints
// off.
void SetSkinBalloon(SkinBalloon* balloon) {
    g_balloon = balloon;
}

// After a reported click, suppressPress_ makes a held button count as up until it is really
// released, so one press does not act twice. The order below matters: an ongoing drag comes first,
// then the element that holds the pointer, then the whole page.
void SkinPage::PointerEvent(int x, int y, bool down, bool active) {
    if (!down)
        suppressPress_ = false;
    else if (suppressPress_)
        down = false;
    if (!down) g_heldOnDisabled = false;

    if (dragging_) {
        DragStep(down, active);
        return;
    }
    bool anyChanged = false;
    if (captured_ != nullptr) {
        SkinButton* e = captured_;
        if (e->Update(x, y, down, active)) {
            anyChanged = true;
            SetCursorHot(e->IsHot());
            RedrawElement(e);
        }
        // While held, the captured element alone gets the moves, also outside its area. It is let
        // go before its click is handled, so events arriving during the handler start without a
        // capture.
        if (!e->main.held) captured_ = nullptr;
    } else {
        UpdateElements(x, y, down, active, anyChanged);
        SetCursorHot(AnyElementHot());
        // A press that no element captured starts a drag, which moves the window or, in
        // rubberBandMode, draws the selection band. The start is kept in screen coordinates, since
        // the page's own move along with the window.
        if (windowDrag && active && down && captured_ == nullptr) {
            if (OnDisabledControl(x, y)) g_heldOnDisabled = true;
            if (!g_heldOnDisabled) {
                dragStart_ = QCursor::pos();
                dragging_ = true;
            }
        }
    }
    // The pressed or released look is shown before the handlers run, which may take long.
    Present();
    HandleClicks(x, y, down, active);
    if (anyChanged) StartHoverTimer();
}

bool SkinPage::OnDisabledControl(int x, int y) const {
    return std::any_of(elements_.begin(), elements_.end(), [x, y](const auto& e) {
        // Labels are left out although they are inactive, so the window can be dragged by its
        // texts.
        return e->visible && !e->IsActive() && !e->label && e->HitTest(x, y, e->main.rect);
    });
}

void SkinPage::SurfacePointer(int x, int y, bool press) {
    const bool down = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    bool active = parent_ != nullptr && parent_->isActiveWindow();
    if (active) activating_ = false;
    // A press brings the window to the front. The window system may report that only after
    // the button is up again (always so when nothing else activates the window, as after a
    // modal window closed), so the press and the moves and release that follow it count as on
    // the front window meanwhile.
    if (press && down && !active && parent_ != nullptr) {
        parent_->activateWindow();
        activating_ = true;
    }
    if (activating_) active = true;
    // Cleared only after active was set above, so the release itself still counts as on the front
    // window and can complete the click.
    if (!down) activating_ = false;
    if (press && down)
        PointerPress(x, y, active);
    else
        PointerEvent(x, y, down, active);
}

void SkinPage::PointerPress(int x, int y, bool active) {
    // A new press ends the suppression, except while a handler of this page is running: a press
    // arriving then stays ignored.
    if (dispatching_ == 0) suppressPress_ = false;
    // The pointer takes the focus to what it pressed, and hides the focus mark.
    SkinButton* pressed = nullptr;
    // Where elements overlap, the last one in elements_ gets the focus. A press beside all
    // controls keeps the focused element and only hides its mark.
    for (const auto& e : elements_)
        if (Focusable(*e) && e->HitTest(x, y, e->main.rect)) pressed = e.get();
    if (pressed != nullptr || focusShown_)
        SetFocused(pressed != nullptr ? pressed : focused_, false);
    PointerEvent(x, y, true, active);
}

// Works in two passes. The first updates all elements, draws those the pointer left and cancels
// their hint; the second draws the rest and shows hints. In a single pass, an element left later
// in the list would cancel the hint just shown for the one entered.
void SkinPage::UpdateElements(int x, int y, bool down, bool active, bool& anyChanged) {
    for (const auto& e : elements_) {
        if (e->Update(x, y, down, active)) {
            anyChanged = true;
            if (!e->main.over) {
                e->changed = false;
                RedrawElement(e.get());
                CancelBalloon();
            }
        }
        if (captured_ == nullptr && e->main.held) captured_ = e.get();
    }
    for (const auto& e : elements_) {
        if (!e->changed) continue;
        e->changed = false;
        RedrawElement(e.get());
        HandleHint(*e);
    }
}

void SkinPage::HandleHint(SkinButton& e) {
    if (g_balloon == nullptr) return;
    const QString& hint = e.hintFromCaption ? e.caption : e.hintText;
    const SkinRegion& m = e.main;
    // A hint appears only for plain hovering. A balloon still showing fails this test too and is
    // cancelled, not replaced.
    if (!(m.over && !m.down && !m.held && !m.clicked && e.hintOn && !hint.isEmpty() &&
          !g_balloon->IsShowing() && surface_ && parent_)) {
        CancelBalloon();
        return;
    }
    // The surface may be a child of the parent or a window of its own; in the second case its own
    // position is used.
    const QPoint origin =
        parent_->isAncestorOf(surface_) ? surface_->mapTo(parent_, QPoint()) : surface_->pos();
    QPoint at(origin.x() + m.rect.CentreX(), origin.y() + m.rect.top);
    const QScreen* screen = parent_->screen();
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
    // The hint points at the top edge, or at the bottom edge when the control lies in the upper
    // eighth of the screen. On a screen 1080 high the limit is 135.
    const bool below = parent_->mapToGlobal(QPoint()).y() + at.y() < screenHeight / 8;
    if (below) at.setY(origin.y() + m.rect.bottom);
    g_balloon->Show(parent_, at, below, hint);
}

void SkinPage::SetCursorHot(bool hot) {
    if (hot == handCursor_ || !surface_) return;
    handCursor_ = hot;
    surface_->setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Handlers are called from inside this loop, so the elements must stay in place until it ends. All
// click flags are cleared before anything is reported; a nested pointer event would otherwise
// report the same click again. Clicks on inactive elements are dropped.
void SkinPage::HandleClicks(int x, int y, bool down, bool active) {
    bool redrawn = false;
    for (const auto& element : elements_) {
        SkinButton& e = *element;
        if (!e.main.clicked) continue;
        e.main.clicked = false;
        redrawn = true;
        const bool subClicked[5] = {e.valueArea.clicked, e.upHalf.clicked, e.downHalf.clicked,
                                    e.thumb.clicked, e.track.clicked};
        e.valueArea.clicked = e.upHalf.clicked = e.downHalf.clicked = false;
        e.thumb.clicked = e.track.clicked = false;
        if (!e.IsActive()) continue;
        switch (e.kind) {
            case kToggle:
                if (e.group < 0) {
                    e.checked = !e.checked;
                } else if (e.checked) {
                    // Leaves the switch without a report: the chosen member of a group stays
                    // chosen when clicked.
                    break;
                } else {
                    SetChecked(&e, true);
                }
                Report(e, down, active);
                break;
            case kSpinBox:
                if (subClicked[0]) {
                    e.valueAreaClicked = true;
                    Report(e, down, active);
                } else if ((subClicked[1] && e.StepSpin(+1)) || (subClicked[2] && e.StepSpin(-1))) {
                    Report(e, down, active);
                }
                break;
            case kTrackBar:
                if ((subClicked[3] || subClicked[4]) && e.PositionFromPoint(x, y))
                    Report(e, down, active);
                // The thumb is put in its final place only when the button is up or the window is
                // inactive, so it is left alone during dragging.
                if (!(active && down)) {
                    e.PlaceThumb();
                    RedrawElement(&e);
                }
                break;
            case kLevelBar:
                break;
            default:
                Report(e, down, active);
                break;
        }
    }
    if (redrawn) Present();
}

void SkinPage::Report(SkinButton& e, bool down, bool active) {
    RedrawElement(&e);
    if (!handler_) return;
    // With the button up this sets the suppression, so a press arriving while the handler runs is
    // not taken. With the button down on an active window the flag stays as it is, and a held
    // control can go on reporting.
    if (!(active && down)) suppressPress_ = !down;
    // Such an element is disarmed and shown so while its handler runs, then armed again. It must
    // therefore still exist when the handler returns.
    if (e.once) {
        e.armed = false;
        RedrawElement(&e);
        Present();
    }
    Dispatch(&e);
    if (e.once) {
        e.armed = true;
        RedrawElement(&e);
        Present();
    }
}

// A null element stands for a finished band selection. The page must outlive the handler, since
// its counter is lowered afterwards.
void SkinPage::Dispatch(SkinButton* e) {
    const DepthGuard depth;
    ++dispatching_;
    handler_(this, e);
    --dispatching_;
}

void SkinPage::StartHoverTimer() {
    if (hoverTimer_) hoverTimer_->start();
}

void SkinPage::HoverTick() {
    if (!surface_ || !parent_) {
        hoverTimer_->stop();
        return;
    }
    // With the button held, a captured element or a drag may rightly be outside the surface, so
    // the poll waits.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0) return;
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (under == surface_ && parent_->isActiveWindow()) return;
    // An inactive event with the button up makes the elements drop their hover look. The timer is
    // stopped only afterwards, because this event starts it again when something changed.
    PointerEvent(0, 0, false, false);
    hoverTimer_->stop();
}

void SkinPage::DragStep(bool down, bool active) {
    if (!active || !down) {
        // Cleared before BandFinal, whose handler may let further pointer events in.
        dragging_ = false;
        if (rubberBandMode) BandFinal();
        return;
    }
    if (rubberBandMode) {
        BandPreview();
        return;
    }
    const QPoint position = QCursor::pos();
    if (position == dragStart_ || !windowDrag || !parent_) return;
    // Moves by the distance since the last step: from 500 to 512 the window goes 12 and 512
    // becomes the new start. In band mode the start stays fixed as the band's first corner.
    parent_->move(parent_->pos() + (position - dragStart_));
    QCoreApplication::postEvent(parent_, new WindowMovedEvent);
    dragStart_ = position;
}

Rect SkinPage::BandRect() const {
    const QPoint a = surface_->mapFromGlobal(dragStart_);
    const QPoint b = surface_->mapFromGlobal(QCursor::pos());
    const int w = surface_->width();
    const int h = surface_->height();
    // Keeps the corners within the surface whichever way the pointer went. At a width of 200, -15
    // becomes 1 and 250 becomes 199.
    const auto limit = [](int v, int high) { return std::max(1, std::min(v, high - 1)); };
    return {limit(std::min(a.x(), b.x()), w), limit(std::min(a.y(), b.y()), h),
            limit(std::max(a.x(), b.x()), w), limit(std::max(a.y(), b.y()), h)};
}

namespace {

// The middle of an element decides, and the band's edges count as inside.
bool InBand(const SkinButton& e, const Rect& band) {
    const int cx = e.main.rect.CentreX();
    const int cy = e.main.rect.CentreY();
    return !(cx < band.left || cx > band.right || cy < band.top || cy > band.bottom);
}

}  // namespace

// Shows what releasing now would select without changing the selection. A checked element in the
// band is drawn unchecked: with Ctrl it also loses the hover look, since it would be turned off,
// and without Ctrl it looks like the others in the band.
void SkinPage::BandPreview() {
    if (!rubberBandEnabled || !surface_) return;
    const Rect band = BandRect();
    const bool ctrl = CtrlDown();
    for (const auto& element : elements_) {
        SkinButton& e = *element;
        if (!e.IsActive()) continue;
        const bool in = InBand(e, band);
        const bool wasChecked = e.checked;
        const bool suppressHover = wasChecked && in && ctrl;
        if (wasChecked && in) e.checked = false;
        const bool hover = in && !suppressHover;
        // The element's own corner counts as a pointer over it, and -1 as one outside.
        e.UpdateRegion(e.main, hover ? e.main.rect.left : -1, hover ? e.main.rect.top : -1, false,
                       true);
        RedrawElement(&e);
        // Put back only after the redraw, which has to see the temporary state.
        e.checked = wasChecked;
    }
    Present(true);
    surface_->SetBand(band);
}

void SkinPage::BandFinal() {
    if (!rubberBandEnabled || !surface_) return;
    const Rect band = BandRect();
    const bool ctrl = CtrlDown();
    for (const auto& element : elements_) {
        SkinButton& e = *element;
        if (!e.IsActive()) continue;
        // Removes the hover look left by the preview.
        e.main.over = e.main.down = false;
        if (InBand(e, band))
            e.checked = ctrl ? !e.checked : true;
        else if (!ctrl)
            e.checked = false;
        RedrawElement(&e);
    }
    surface_->SetBand({});
    Present(true);
    if (handler_) Dispatch(nullptr);
}

}  // namespace vt::skin
