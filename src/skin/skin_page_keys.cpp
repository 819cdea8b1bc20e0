// Keyboard input of a skin page: the Tab order, the focus mark, pressing and stepping controls,
// and Enter and Escape for the window's OK and Cancel.

#include <QKeyEvent>
#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "skin/skin_page.h"

namespace vt::skin {

namespace {

// Turns keys into focus moves, presses and value steps on a page's controls. TabStops derives the
// order from the elements' places each time it is needed, so moved or disabled elements are taken
// into account without further calls. KeyPress picks the action by the kind of the focused element
// and returns false for a key it has no use for. Controls it activates end in Report, the same
// path as pointer clicks. Enter and Escape can also arrive at the parent window, where an event
// filter fires the page's OK or Cancel element.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

using Names = std::vector<std::string>;

// Enter and Escape that reach the page's window unused click the page's OK and Cancel.
class DialogKeys : public QObject {
  public:
    // Holds a reference to the page, so the page must outlive the filter; SetDialogKeys stores the
    // filter in the page itself.
    DialogKeys(SkinPage& page, Names ok, Names cancel)
        : page_(page), ok_(std::move(ok)), cancel_(std::move(cancel)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != page_.Parent()) return false;
        // Of pages that take turns on one window, the one shown.
        if (page_.Surface() == nullptr || !page_.Surface()->isVisible()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is let through because the Enter key of the number pad carries it.
        // With Shift, Ctrl or Alt the key is left to others.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const Names* names = IsEnter(key->key())            ? &ok_
                             : key->key() == Qt::Key_Escape ? &cancel_
                                                            : nullptr;
        if (names == nullptr) return false;
        // The first listed name that exists on the page is taken. A later name is not tried when
        // that element turns out to be disabled or hidden.
        const auto name = std::find_if(names->begin(), names->end(), [this](const auto& n) {
            return page_.FindElement(n) != nullptr;
        });
        if (name == names->end()) return false;
        // A button the window shows disabled or not at all is not there for the keyboard.
        const SkinButton* e = page_.FindElement(*name);
        if (e->visible && e->IsActive()) page_.FireElement(*name);
        // The key is used up even when the button did not fire, so it does not go on to the
        // window.
        return true;
    }

  private:
    SkinPage& page_;
    Names ok_, cancel_;
};

}  // namespace

// Decides for Tab, arrow keys, pointer focus and the focus mark alike whether an element can hold
// the focus. Labels, tints and level bars take no input and are left out.
bool SkinPage::Focusable(const SkinButton& e) const {
    if (!e.focusable || !e.visible || !e.IsActive() || e.label) return false;
    if (e.kind == kTint || e.kind == kLevelBar || e.main.rect.Empty()) return false;
    const QSize size = PageSize();
    // The element must lie wholly on the page; touching the edge is allowed. On a page 300 wide, a
    // right edge of 300 passes and 301 does not.
    return e.main.rect.left >= 0 && e.main.rect.top >= 0 && e.main.rect.right <= size.width() &&
           e.main.rect.bottom <= size.height();
}

// Gives the reading order: rows from top to bottom, and from left to right within a row. The sorts
// are stable, so elements at the same place keep their order in elements_.
std::vector<SkinButton*> SkinPage::TabStops() const {
    std::vector<SkinButton*> stops;
    for (const auto& e : elements_)
        if (Focusable(*e)) stops.push_back(e.get());
    std::stable_sort(stops.begin(), stops.end(), [](const SkinButton* a, const SkinButton* b) {
        return a->main.rect.top < b->main.rect.top;
    });
    // A row: the elements whose middle lies beside the first of them.
    for (auto row = stops.begin(); row != stops.end();) {
        const Rect& first = (*row)->main.rect;
        // With a first element from 10 to 30, one from 14 to 34 has its middle at 24 and joins the
        // row, while one from 25 to 45 has it at 35 and begins the next. Focusable rejects empty
        // rectangles, so the first element belongs to its own row and the loop moves on.
        const auto end = std::find_if(row, stops.end(), [&first](const SkinButton* e) {
            return e->main.rect.CentreY() >= first.bottom;
        });
        std::stable_sort(row, end, [](const SkinButton* a, const SkinButton* b) {
            return a->main.rect.left < b->main.rect.left;
        });
        row = end;
    }
    // One stop for a radio group: its chosen member, or its first where none is chosen.
    std::vector<SkinButton*> result;
    for (SkinButton* e : stops) {
        if (e->kind != kToggle || e->group < 0) {
            result.push_back(e);
            continue;
        }
        const auto sameGroup = [e](const SkinButton* o) {
            return o->kind == kToggle && o->group == e->group;
        };
        const auto chosen = std::find_if(stops.begin(), stops.end(), [&](const SkinButton* o) {
            return sameGroup(o) && o->checked;
        });
        // A chosen member counts only if it is itself a stop; when it is disabled, the group's
        // first focusable member stands in. The second search finds at least e. With A, B and C in
        // a group and B checked, only B is kept.
        const SkinButton* stop =
            chosen != stops.end() ? *chosen : *std::find_if(stops.begin(), stops.end(), sameGroup);
        if (stop == e) result.push_back(e);
    }
    return result;
}

// Returns false at either end, leaving the focus where it was, so the caller can let it leave the
// page. Entering starts at the first stop going forward and at the last going back, and so does a
// focus that is no longer among the stops.
bool SkinPage::TabStep(bool forward, bool entering) {
    const std::vector<SkinButton*> stops = TabStops();
    if (stops.empty()) return false;
    auto at = std::find(stops.begin(), stops.end(), focused_);
    // A radio group's stop moves to its member now chosen.
    if (at == stops.end() && focused_ != nullptr && focused_->group >= 0)
        at = std::find_if(stops.begin(), stops.end(), [this](const SkinButton* e) {
            return e->kind == kToggle && e->group == focused_->group;
        });
    SkinButton* next = nullptr;
    if (entering || at == stops.end()) {
        next = forward ? stops.front() : stops.back();
    } else if (forward) {
        if (at + 1 == stops.end()) return false;
        next = *(at + 1);
    } else {
        if (at == stops.begin()) return false;
        next = *(at - 1);
    }
    SetFocused(next, true);
    return true;
}

// An element can hold the focus without a mark: a pointer press passes false, and the next key
// used on the control passes true.
void SkinPage::SetFocused(SkinButton* e, bool shown) {
    focused_ = e;
    focusShown_ = shown;
    ShowFocusMark();
}

void SkinPage::ShowFocusMark() {
    if (!surface_) return;
    // A page without controls is no stop for Tab.
    const bool any = std::any_of(elements_.begin(), elements_.end(),
                                 [this](const auto& e) { return Focusable(*e); });
    surface_->setFocusPolicy(any ? Qt::StrongFocus : Qt::NoFocus);
    // The focused element is remembered while it is disabled or hidden. Only its mark is taken
    // away, by passing an empty rectangle.
    const bool show = focusShown_ && focused_ != nullptr && Focusable(*focused_);
    surface_->SetFocusMark(show ? focused_->main.rect : Rect{});
}

void SkinPage::SetElementFocusable(std::string_view name, bool focusable) {
    if (SkinButton* e = FindElement(name)) e->focusable = focusable;
    ShowFocusMark();
}

void SkinPage::FocusElement(std::string_view name) {
    SkinButton* e = FindElement(name);
    if (e == nullptr || !surface_) return;
    surface_->setFocus(Qt::OtherFocusReason);
    // Comes after setFocus, so that the named element stands even if handling the focus event
    // picked another one.
    SetFocused(e, true);
}

void SkinPage::SetDialogKeys(std::span<const std::string_view> ok,
                             std::span<const std::string_view> cancel) {
    if (!parent_) return;
    const auto names = [](std::span<const std::string_view> from) {
        return Names(from.begin(), from.end());
    };
    // A second call replaces the first: the old filter is destroyed, and Qt drops a destroyed
    // object from the window's filters.
    dialogKeys_ = std::make_unique<DialogKeys>(*this, names(ok), names(cancel));
    parent_->installEventFilter(dialogKeys_.get());
}

// Does for a key what HandleClicks does for a pointer click. A chosen radio member returns early,
// so its handler is not called again; a spin box acts as if its value area was clicked.
void SkinPage::Activate(SkinButton& e) {
    if (e.kind == kToggle) {
        if (e.group < 0)
            e.checked = !e.checked;
        else if (e.checked)
            return;
        else
            SetChecked(&e, true);
    } else if (e.kind == kSpinBox) {
        e.valueAreaClicked = true;
    }
    Report(e, false, true);
    Present();
}

bool SkinPage::ChooseInGroup(SkinButton& e, bool forward) {
    std::vector<SkinButton*> members;
    for (const auto& o : elements_)
        if (o->kind == kToggle && o->group == e.group && Focusable(*o)) members.push_back(o.get());
    std::stable_sort(members.begin(), members.end(), [](const SkinButton* a, const SkinButton* b) {
        return std::tie(a->main.rect.top, a->main.rect.left) <
               std::tie(b->main.rect.top, b->main.rect.left);
    });
    const auto at = std::find(members.begin(), members.end(), &e);
    if (at == members.end() || members.size() < 2) return true;
    const std::ptrdiff_t count = std::ssize(members);
    // Adding count - 1 steps back without going negative, and the ends wrap round: among three
    // members, back from 0 gives (0 + 2) % 3 = 2.
    const std::ptrdiff_t index = ((at - members.begin()) + (forward ? 1 : count - 1)) % count;
    SkinButton& next = *members[static_cast<std::size_t>(index)];
    // The focus moves before Activate, so the handler already finds it on the new member.
    SetFocused(&next, true);
    Activate(next);
    return true;
}

bool SkinPage::StepTrack(SkinButton& e, int key) {
    int position = e.trackPosition;
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        position = key == Qt::Key_Home ? e.trackMinimum : e.trackMaximum;
    } else {
        // The thumb moves the way the arrow points.
        const bool towardsEnd = key == Qt::Key_Right || key == Qt::Key_Down;
        // True when the arrow and the bar point different ways, such as Up on a horizontal bar or
        // Right on a vertical one.
        const bool across = e.vertical != (key == Qt::Key_Up || key == Qt::Key_Down);
        if (across) {
            // An arrow across the bar: up and right are more, as a user reads a slider.
            position += (key == Qt::Key_Up || key == Qt::Key_Right) ? 1 : -1;
        } else {
            // A reversed bar counts against the arrow: Right on a reversed horizontal bar gives
            // -1, so the thumb still goes right.
            position += (towardsEnd != e.reversed) ? 1 : -1;
        }
    }
    position = std::clamp(position, e.trackMinimum, e.trackMaximum);
    // At the end of the range the key is used up without a report, so the handler hears only of
    // real changes.
    if (position == e.trackPosition) return true;
    e.SetTrackPosition(position);
    Report(e, false, true);
    Present();
    return true;
}

bool SkinPage::KeyPress(int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
    SkinButton* e = focused_ != nullptr && Focusable(*focused_) ? focused_ : nullptr;
    if (e == nullptr) {
        // Nothing focused yet: the first key that moves starts at the first control.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
            return TabStep(true, true);
        return false;
    }
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    const bool space = key == Qt::Key_Space && e->kind != kTrackBar;
    // Enter presses only buttons and swatches. On a toggle, spin box or track bar it stays unused
    // and can reach the window's OK.
    const bool enterOnButton = IsEnter(key) && (e->kind == kButton || e->kind == kColourSwatch);
    if (space || enterOnButton) {
        SetFocused(e, true);
        Activate(*e);
        return true;
    }
    if (e->kind == kToggle && e->group >= 0 && arrow)
        return ChooseInGroup(*e, key == Qt::Key_Right || key == Qt::Key_Down);
    if (e->kind == kTrackBar && (arrow || key == Qt::Key_Home || key == Qt::Key_End)) {
        SetFocused(e, true);
        return StepTrack(*e, key);
    }
    if (e->kind == kSpinBox && arrow) {
        SetFocused(e, true);
        if (e->StepSpin(key == Qt::Key_Up || key == Qt::Key_Right ? +1 : -1)) {
            Report(*e, false, true);
            Present();
        }
        return true;
    }
    return false;
}

}  // namespace vt::skin
