/*
 * Follows the pointer over one page element and turns presses and drags into the values of spin
 * boxes, track bars and level bars. Update hands the pointer state to the main region first and
 * then to the sub-regions of the kind; UpdateRegion keeps their flags, and heldRegion ties a press
 * to the sub-region where it began. The Make methods set kind and geometry and must run before the
 * matching setters, which do nothing on another kind. StateSheet and StateFontIndex read the same
 * flags to choose the look.
 */
#include "skin/skin_button.h"

#include <algorithm>
#include <cstdint>

namespace vt::skin {

namespace {

// Limits a value to low..high, the low end winning when the range is inverted.
int Limit(int value, int low, int high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

// x of a slanted edge at row y: base + round((bottom - y) * slant / height), with the ratio in
// single precision as the element's geometry has always been computed.
int SlantedEdge(const Rect& rect, int y, int base, int slant) {
    // The slant is the sideways shift at the top row; the bottom row stays at base. With top 0,
    // bottom 20, base 100 and slant 10, y 0 gives 110 and y 10 gives 105. A zero slant needs no
    // division.
    if (slant == 0) return base;
    const float ratio = static_cast<float>(slant) / static_cast<float>(rect.Height());
    return static_cast<int>(static_cast<double>(rect.bottom - y) * ratio + 0.5 + base);
}

}  // namespace

SkinButton::SkinButton(std::string elementName, const Rect& rect)
    : name(std::move(elementName)), textRect(rect), fullRect(rect) {
    main.rect = rect;
    valueArea = upHalf = downHalf = thumb = track = main;
}

bool SkinButton::IsHot() const {
    return visible && IsActive() && (main.over || main.down || main.held || main.clicked);
}

bool SkinButton::HitTest(int x, int y, const Rect& rect) const {
    if (rect.Empty()) return false;
    if (IsSlanted()) {
        if (y < rect.top || y >= rect.bottom) return false;
        if (x < std::min(rect.left, rect.left + leftSlant)) return false;
        if (x >= std::max(rect.right, rect.right + rightSlant)) return false;
        // The left edge is inclusive and the right one exclusive, as with a plain rectangle split
        // between neighbours.
        return x >= SlantedEdge(rect, y, rect.left, leftSlant) &&
               x < SlantedEdge(rect, y, rect.right, rightSlant);
    }
    if (rect.Contains(x, y)) return true;
    // The linked rectangle extends the hot area only while linkActive is set and, once the linked
    // element is known, only where it overlaps that element's own rectangle. Slanted elements have
    // returned by now.
    if (linkActive && !linkedRect.Empty() && linkedRect.Contains(x, y))
        return linkedElement == nullptr || linkedElement->main.rect.Contains(x, y);
    return false;
}

// Moves one region on by one pointer state: a press inside sets down and held, leaving clears down
// and over, and a release inside while both are set completes the click. True means that something
// changed.
bool SkinButton::UpdateRegion(SkinRegion& region, int x, int y, bool down, bool active) {
    // A dragged thumb follows the pointer along the track.
    if (kind == kTrackBar && &region == &thumb && heldRegion == &thumb && visible && IsActive() &&
        thumb.held) {
        // The thumb is centred on the pointer, then pushed back into the track: with height 10 and
        // a track from 0 to 100, y 98 gives top 93, corrected to 90.
        if (thumbPicture) {
            Rect& r = thumb.rect;
            if (vertical) {
                const int h = r.Height();
                r.top = y - h / 2;
                if (r.top < track.rect.top)
                    r.top = track.rect.top;
                else if (r.top + h > track.rect.bottom)
                    r.top = track.rect.bottom - h;
                r.bottom = r.top + h;
            } else {
                const int w = r.Width();
                r.left = x - w / 2;
                if (r.left < track.rect.left)
                    r.left = track.rect.left;
                else if (r.left + w > track.rect.right)
                    r.left = track.rect.right - w;
                r.right = r.left + w;
            }
        } else {
            thumbPoint = {Limit(x, track.rect.left, track.rect.right),
                          Limit(y, track.rect.top, track.rect.bottom)};
        }
        // PositionFromPoint stores the new position, but only its answer is wanted here: the old
        // value is put back and clicked records that the pointer stands for another one. Because
        // thumb.held is set, PlaceThumb is not called and the rectangle set above stays.
        const int remembered = trackPosition;
        if (PositionFromPoint(x, y)) {
            trackPosition = remembered;
            thumb.clicked = true;
        }
        if (active && down) {
            main.held = true;
            main.clicked = thumb.clicked;
            return true;
        }
    }
    // While one sub-region holds the press, the others ignore the pointer; main is let through.
    if (heldRegion != nullptr && &region != &main && &region != heldRegion) return false;
    if (kind == kTrackBar && heldRegion == &thumb && visible) {
        if (active && down) {
            main.held = true;
            main.clicked = true;
            return true;
        }
        // A release anywhere ends the thumb drag as a release inside.
        x = region.rect.CentreX();
        y = region.rect.CentreY();
    }
    bool result = false;
    if (active && visible && IsActive() && HitTest(x, y, region.rect)) {
        if (!region.over) {
            region.over = true;
            result = true;
        }
        if (region.down) {
            if (!down && region.held) {
                region.held = false;
                region.down = false;
                region.clicked = true;
                result = true;
            }
        } else if (down) {
            region.down = true;
            region.held = true;
            result = true;
        }
    } else {
        if (region.down || region.over) {
            region.down = false;
            region.over = false;
            result = true;
        }
        // held survives leaving with the button down, so coming back inside before the release can
        // still click; a release outside ends the press without one.
        if (!(active && down)) region.held = false;
    }
    if (&region != &main) {
        if (heldRegion == &region && !region.held) heldRegion = nullptr;
        if (heldRegion == nullptr && region.held) heldRegion = &region;
    }
    return result;
}

bool SkinButton::Update(int x, int y, bool down, bool active) {
    bool result = UpdateRegion(main, x, y, down, active);
    if (kind == kSpinBox) {
        for (SkinRegion* r : {&valueArea, &upHalf, &downHalf})
            if (UpdateRegion(*r, x, y, down, active)) result = true;
    } else if (kind == kTrackBar) {
        // The thumb goes first because it lies on the track. When it changes, the track is updated
        // as if the pointer were gone, to drop its hover; while the thumb holds the press, that
        // call returns at once.
        if (UpdateRegion(thumb, x, y, down, active)) {
            UpdateRegion(track, x, y, false, false);
            result = true;
        } else if (UpdateRegion(track, x, y, down, active)) {
            result = true;
        }
    }
    changed = result;
    return result;
}

SheetId SkinButton::StateSheet(const SkinRegion& region) const {
    if (!visible) return SheetId::kHide;
    // Checked comes before active, so a checked element shows its Down sheet even when disabled.
    // StateFontIndex tests them the other way round and picks the disabled font.
    if (checked) return SheetId::kDown;
    if (IsActive()) {
        if (!region.over) return SheetId::kNormal;
        return region.down ? SheetId::kDown : SheetId::kOver;
    }
    return SheetId::kDisable;
}

FontState SkinButton::StateFontIndex(const SkinRegion& region) const {
    if (!IsActive()) return kFontDisabled;
    if (checked) return kFontDown;
    if (!region.over) return kFontNormal;
    return region.down ? kFontDown : kFontOver;
}

void SkinButton::MakeSpinBox(int minimum, int maximum, int value, bool number,
                             const QString& text) {
    kind = kSpinBox;
    spinMinimum = minimum;
    spinMaximum = maximum;
    showNumber = number;
    alignment = 0;
    valueArea = upHalf = downHalf = main;
    // Without a narrower text rectangle the two halves get the last 16 units of the width;
    // otherwise they get what lies right of the text.
    if (fullRect.Width() == textRect.Width()) {
        valueArea.rect.right -= 16;
        textRect = valueArea.rect;
    } else {
        valueArea.rect.right = textRect.right;
    }
    upHalf.rect.left = downHalf.rect.left = valueArea.rect.right;
    // An odd height gives its extra row to the upper half: 21 rows from 0 split at 11.
    const int middle = main.rect.bottom - main.rect.Height() / 2;
    upHalf.rect.bottom = middle;
    downHalf.rect.top = middle;
    SetSpinValue(value, text);
}

void SkinButton::SetSpinValue(int value, const QString& text) {
    if (kind != kSpinBox) return;
    spinValue = Limit(value, spinMinimum, spinMaximum);
    caption = showNumber ? QString::number(spinValue) : text;
}

bool SkinButton::StepSpin(int step) {
    // The 64-bit sum cannot overflow at the ends of int. A step of 0 counts as down, and a step
    // out of the range changes nothing.
    const std::int64_t next = std::int64_t{spinValue} + (step > 0 ? 1 : -1);
    if (step > 0 ? spinMaximum < next : next < spinMinimum) return false;
    // With showNumber off, the empty text clears the caption, so the new value's text has to be
    // set afterwards.
    SetSpinValue(static_cast<int>(next), QString());
    return true;
}

void SkinButton::MakeTrack(int minimum, int maximum, int position, const Rect& thumbRect,
                           bool isReversed, bool withPicture, bool thumbSide,
                           const std::array<int, 4>& fillValues) {
    kind = kTrackBar;
    trackMinimum = minimum;
    trackMaximum = maximum;
    reversed = isReversed;
    fill = fillValues;
    track = main;
    vertical = track.rect.Width() < track.rect.Height();
    thumbDirection = vertical ? (thumbSide ? 3 : 2) : (thumbSide ? 1 : 0);
    thumbPicture = withPicture && !thumbRect.Empty() && thumbRect.Width() <= track.rect.Width() &&
                   thumbRect.Height() <= track.rect.Height();
    thumb = track;
    // The thumb keeps the track's flags but gets its own rectangle: picture size, or the whole
    // track without a picture. PlaceThumb takes the thumb size from it, so it must be set before
    // SetTrackPosition.
    thumb.rect = {};
    if (!thumbPicture) {
        thumb.rect = track.rect;
    } else if (vertical ? (track.rect.Width() >= thumbRect.Width() &&
                           thumbRect.Height() / 2 < track.rect.Height())
                        : (thumbRect.Width() / 2 < track.rect.Width() &&
                           track.rect.Height() >= thumbRect.Height())) {
        thumb.rect = thumbRect.Moved(track.rect.left, track.rect.top);
    }
    thumbPoint = {thumb.rect.left, thumb.rect.top};
    SetTrackPosition(position);
}

void SkinButton::SetTrackPosition(int value) {
    if (kind != kTrackBar) return;
    trackPosition = Limit(value, trackMinimum, trackMaximum);
    if (!thumb.held) PlaceThumb();
}

void SkinButton::PlaceThumb() {
    // Clearing the rectangle also loses the thumb size, so later calls stop here until MakeTrack
    // sets it again.
    if (thumb.rect.Empty() || trackMinimum >= trackMaximum) {
        thumb.rect = {};
        return;
    }
    const std::int64_t range = std::int64_t{trackMaximum} - trackMinimum;
    // A reversed track mirrors the position within its range: 3 on 0 to 10 is placed as 7.
    const std::int64_t p =
        reversed ? std::int64_t{trackMaximum} + trackMinimum - trackPosition : trackPosition;
    const int thumbW = thumb.rect.Width();
    const int thumbH = thumb.rect.Height();
    const Rect& t = track.rect;
    const int span = vertical ? t.Height() - (thumbPicture ? thumbH : 0)
                              : t.Width() - (thumbPicture ? thumbW : 0);
    // The span is the thumb's free travel. A track 110 wide with a thumb of 10 leaves 100, so
    // position 3 on 0 to 10 has ratio 10 and offset 30.
    const float ratio = static_cast<float>(span) / static_cast<float>(range);
    const int offset = static_cast<int>(static_cast<double>(p - trackMinimum) * ratio + 0.5);
    if (!vertical) {
        thumbPoint = {t.left + offset, thumb.rect.top};
        if (thumbPicture) {
            thumb.rect.left = t.left + offset;
            thumb.rect.right = thumb.rect.left + thumbW;
        }
    } else {
        thumbPoint = {t.left, t.bottom - (thumbPicture ? thumbH : 0) - offset};
        if (thumbPicture) {
            thumb.rect = {t.left, thumbPoint.y, t.left + thumbW, t.bottom - offset};
        }
    }
}

bool SkinButton::PositionFromPoint(int x, int y) {
    if (trackMinimum >= trackMaximum) return false;
    Rect usable = track.rect;
    // The inverse of PlaceThumb: the pointer marks the thumb's centre, so half a thumb comes off
    // each end. On that track of 110, from 0, the usable part is 5 to 105, and x 35 gives distance
    // 30 and step 3.
    if (thumbPicture && !thumb.rect.Empty()) {
        if (vertical) {
            usable.top += thumb.rect.Height() / 2;
            usable.bottom -= thumb.rect.Height() / 2;
        } else {
            usable.left += thumb.rect.Width() / 2;
            usable.right -= thumb.rect.Width() / 2;
        }
    }
    int distance;
    int length;
    if (vertical) {
        distance = usable.bottom - Limit(y, usable.top, usable.bottom);
        length = usable.Height();
    } else {
        distance = Limit(x, usable.left, usable.right) - usable.left;
        length = usable.Width();
    }
    // A thumb as long as the track can leave no length to divide by.
    if (length == 0) length = 1;
    const std::int64_t range = std::int64_t{trackMaximum} - trackMinimum;
    const float ratio = static_cast<float>(range) / static_cast<float>(length);
    const std::int64_t step =
        static_cast<std::int64_t>(distance * static_cast<double>(ratio) + 0.5);
    const std::int64_t value = reversed ? trackMaximum - step : trackMinimum + step;
    const int limited =
        static_cast<int>(std::clamp<std::int64_t>(value, trackMinimum, trackMaximum));
    if (limited == trackPosition) return false;
    SetTrackPosition(limited);
    return true;
}

void SkinButton::MakeLevel(int minimum, int maximum, int value, int levelThreshold, bool percent,
                           bool isReversed) {
    kind = kLevelBar;
    levelReversed = isReversed;
    showPercent = percent;
    threshold = levelThreshold;
    SetLevelRange(minimum, maximum, value);
}

void SkinButton::SetLevelRange(int minimum, int maximum, int value) {
    if (kind != kLevelBar) return;
    levelMinimum = minimum;
    levelMaximum = maximum;
    // Forced, because the percentage in the caption depends on the range even when the value stays
    // the same.
    SetLevelValue(value, true);
}

bool SkinButton::SetLevelValue(int value, bool force) {
    if (kind != kLevelBar) return false;
    if (!force && value == levelValue) return false;
    // The value is kept unclamped, so that a negative one can show as a question mark;
    // LevelPercent clamps it for itself.
    levelValue = value;
    if (!showPercent)
        caption.clear();
    else if (value < 0)
        caption = QStringLiteral("?");
    else
        caption = QString::number(LevelPercent(false)) + QLatin1Char('%');
    return true;
}

int SkinButton::LevelPercent(bool roundUp) const {
    std::int64_t span = std::int64_t{levelMaximum} - levelMinimum;
    // An empty or inverted range gives 0 percent, since the limited value then equals the minimum.
    // Otherwise 2 on 0 to 3 gives 66 rounded down and 67 rounded up.
    if (span <= 0) span = 1;
    const std::int64_t share =
        (std::int64_t{Limit(levelValue, levelMinimum, levelMaximum)} - levelMinimum) * 100;
    const std::int64_t percent = roundUp ? (share + span - 1) / span : share / span;
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace vt::skin
