// The named element operations of a skin page: texts, fonts, hints, states and kinds.

#include <tuple>

#include "skin/skin_page.h"

namespace vt::skin {

// Reads and changes what the named elements of a page show. Names are resolved through
// FindElement, and an unknown name makes the call do nothing, or return an empty text or false.
// The caption setters narrow down to one worker, which applies the look and then hands the text to
// SetElementText. Setters of a visible state redraw the element first and call Present afterwards,
// some only on request. The functions that set up a kind, a hint or a link only store their
// settings and do neither.
QString SkinPage::GetElementText(std::string_view name) const {
    const SkinButton* e = FindElement(name);
    return e != nullptr ? e->caption : QString();
}

void SkinPage::SetElementText(std::string_view name, const QString& text) {
    SetElementText(FindElement(name), text);
}

// The text is laid out even when it equals the caption, so a changed rectangle, font or alignment
// reaches the layout. Only the redraw and Present are saved for an unchanged text.
void SkinPage::SetElementText(SkinButton* e, const QString& text) {
    if (e == nullptr) return;
    LayoutText(*e, text);
    if (text == e->caption) return;
    e->caption = text;
    RedrawElement(e);
    Present();
}

void SkinPage::SetElementCaption(std::string_view name, const QString& text, int alignment,
                                 int size, Colour colour, std::uint8_t style, bool inactive,
                                 bool multiLine, bool fitHotArea, const Rect& textRect) {
    SetElementCaption(FindElement(name), text, alignment, size, colour, style, inactive, multiLine,
                      fitHotArea, textRect);
}

// One font serves all the states here; the work is done by SetElementCaptionFonts.
void SkinPage::SetElementCaption(SkinButton* e, const QString& text, int alignment, int size,
                                 Colour colour, std::uint8_t style, bool inactive, bool multiLine,
                                 bool fitHotArea, const Rect& textRect) {
    const SkinFont font{size, style, colour};
    SetElementCaptionFonts(e, text, alignment, font, font, font, inactive, multiLine, fitHotArea,
                           textRect);
}

void SkinPage::SetElementCaptionFonts(std::string_view name, const QString& text, int alignment,
                                      const SkinFont& normal, const SkinFont& over,
                                      const SkinFont& down, bool inactive, bool multiLine,
                                      bool fitHotArea, const Rect& textRect) {
    SetElementCaptionFonts(FindElement(name), text, alignment, normal, over, down, inactive,
                           multiLine, fitHotArea, textRect);
}

// Applies the look first and the text last, because the layout has to see the new rectangle,
// alignment and fonts. With a new text, SetElementText lays out and draws both changes together;
// with the same text it would stop before drawing, so that case is handled here.
void SkinPage::SetElementCaptionFonts(SkinButton* e, const QString& text, int alignment,
                                      const SkinFont& normal, const SkinFont& over,
                                      const SkinFont& down, bool inactive, bool multiLine,
                                      bool fitHotArea, const Rect& textRect) {
    if (e == nullptr) return;
    // The values from before the edits, compared below to find out whether the look really
    // changed.
    const auto before =
        std::make_tuple(e->textRect, e->alignment, e->fonts, e->enabled, e->multiLine);
    // An empty rectangle means "keep the present one", so a caller can change the font or text
    // without knowing the place.
    if (!textRect.Empty()) e->textRect = textRect;
    e->alignment = alignment;
    // Three fonts fill four slots: the last slot takes the normal font again.
    const SkinFont* given[4] = {&normal, &over, &down, &normal};
    for (std::size_t i = 0; i < 4; ++i) {
        e->fonts[i].size = given[i]->size;
        e->fonts[i].style = given[i]->style;
        // kNoColour keeps the colour the slot already has, while size and style are replaced in
        // any case.
        if (given[i]->colour != kNoColour) e->fonts[i].colour = given[i]->colour;
    }
    // This works one way only: passing false does not enable an element again or take back its
    // label mark. A label is also passed over by the Tab order and by the test for disabled
    // controls.
    if (inactive) {
        e->enabled = false;
        e->label = true;
    }
    e->multiLine = multiLine;
    e->fitHotArea = fitHotArea;
    const bool styleChanged =
        before != std::make_tuple(e->textRect, e->alignment, e->fonts, e->enabled, e->multiLine);
    if (styleChanged && text == e->caption) {
        // A new look for the same text is shown at once as well.
        LayoutText(*e, text);
        RedrawElement(e);
        Present();
        return;
    }
    SetElementText(e, text);
}

// Overwrites the colour in all the font slots, without the kNoColour exception of the caption
// setters. With redraw false the new colour is stored and appears with the next redraw, which lets
// a caller change several elements before presenting once.
void SkinPage::SetElementTextColour(std::string_view name, Colour colour, bool redraw) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    for (SkinFont& f : e->fonts) f.colour = colour;
    e->textColour = colour;
    if (!redraw) return;
    RedrawElement(e);
    Present();
}

void SkinPage::SetElementHint(std::string_view name, const QString& hintText, bool enabled,
                              bool useCaptionWhenEmpty) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->hintText = hintText;
    e->hintOn = enabled;
    // The caption stands in only if the caller allows it and gave no hint of its own. The flag is
    // stored instead of the caption's text, so HandleHint reads the caption when the pointer
    // arrives and follows later caption changes.
    e->hintFromCaption = useCaptionWhenEmpty && hintText.isEmpty();
}

void SkinPage::SetElementEnabled(std::string_view name, bool enabled) {
    SkinButton* e = FindElement(name);
    // The comparison is with IsActive(), the same test the pointer and keyboard code use, and not
    // with the enabled field alone.
    if (e == nullptr || e->IsActive() == enabled) return;
    e->enabled = enabled;
    RedrawElement(e);
    Present();
}

void SkinPage::SetElementEnabled(std::span<const std::string_view> names, bool enabled) {
    // Each name goes through the single version, so there is one Present for each element that
    // changes, and none for those already in the wanted state.
    for (std::string_view name : names) SetElementEnabled(name, enabled);
}

void SkinPage::SetElementVisible(std::string_view name, bool visible) {
    SkinButton* e = FindElement(name);
    if (e == nullptr || e->visible == visible) return;
    e->visible = visible;
    // On hiding, the kHide sheet is drawn for the element, unless drawHidden is set. This happens
    // before the redraw and Present, so all of it appears in one step.
    if (!visible && !e->drawHidden) DrawSheet(*e, SheetFor(SheetId::kHide));
    RedrawElement(e);
    Present();
}

void SkinPage::SetElementVisible(std::span<const std::string_view> names, bool visible) {
    for (std::string_view name : names) SetElementVisible(name, visible);
}

void SkinPage::SetElementDrawHidden(std::string_view name, bool on) {
    if (SkinButton* e = FindElement(name)) e->drawHidden = on;
}

bool SkinPage::IsElementChecked(std::string_view name) const {
    const SkinButton* e = FindElement(name);
    return e != nullptr && e->checked;
}

void SkinPage::SetElementChecked(std::string_view name, bool checked) {
    SetChecked(FindElement(name), checked);
}

// Sets the state without calling the page's handler; callers that answer user input call Report
// themselves. Unchecking a group's member leaves the group with none chosen.
void SkinPage::SetChecked(SkinButton* e, bool checked) {
    if (e == nullptr || e->checked == checked) return;
    e->checked = checked;
    RedrawElement(e);
    // Checking clears the rest of the group. With A checked in group 2, checking B sets B, clears
    // A and presents once, so the two are not shown checked together. A negative group means a
    // toggle that stands alone.
    if (e->group >= 0 && checked) {
        for (const auto& other : elements_) {
            if (other.get() == e || other->group != e->group || !other->checked) continue;
            other->checked = false;
            RedrawElement(other.get());
        }
    }
    Present();
}

void SkinPage::SetElementChecked(std::span<const std::string_view> names, bool checked) {
    for (std::string_view name : names) SetElementChecked(name, checked);
}

// Members are tied together by the number alone, so a second call with the same number adds to the
// group. Their checked states stay as they are.
void SkinPage::MakeToggleGroup(std::span<const std::string_view> names, int group) {
    for (std::string_view name : names) {
        if (SkinButton* e = FindElement(name)) {
            e->kind = kToggle;
            e->group = group;
        }
    }
}

void SkinPage::MakeColourSwatch(std::string_view name, bool recolourWhite) {
    if (SkinButton* e = FindElement(name)) {
        e->kind = kColourSwatch;
        e->recolourWhite = recolourWhite;
    }
}

void SkinPage::SetSwatchRainbow(std::string_view name, bool on) {
    SkinButton* e = FindElement(name);
    if (e == nullptr || e->rainbow == on) return;
    e->rainbow = on;
    RedrawElement(e);
    Present();
}

void SkinPage::MakeTint(std::string_view name, int alpha) {
    if (SkinButton* e = FindElement(name)) {
        e->kind = kTint;
        e->alpha = alpha;
    }
}

void SkinPage::SetElementColour(std::string_view name, Colour colour, int alpha, bool present) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    // Only a tint may skip equal values. Another kind goes on even with the same colour, because a
    // swatch showing the rainbow must still drop it below.
    if (e->kind == kTint && e->colour == colour && e->alpha == alpha) return;
    e->colour = colour;
    e->alpha = alpha;
    e->rainbow = false;
    RedrawElement(e);
    if (present) Present();
}

void SkinPage::MakeSpinBox(std::string_view name, int minimum, int maximum, int value,
                           bool showNumber, const QString& text) {
    if (SkinButton* e = FindElement(name))
        e->MakeSpinBox(minimum, maximum, value, showNumber, text);
}

void SkinPage::SetSpinValue(std::string_view name, int value, const QString& text) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetSpinValue(value, text);
    RedrawElement(e);
    Present();
}

void SkinPage::MakeTrackBar(std::string_view name, int minimum, int maximum, int position,
                            bool reversed, bool thumbPicture, bool thumbSide, int fillLeft,
                            int fillTop, int fillRight, int fillBottom) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    // The longer side decides the direction, and a square counts as horizontal.
    const bool vertical = e->main.rect.Width() < e->main.rect.Height();
    const int direction = vertical ? (thumbSide ? 3 : 2) : (thumbSide ? 1 : 0);
    // Every second entry of arrows_ is used: a vertical bar with thumbSide has direction 3 and
    // reads entry 6. The picture's size is divided by scale_ to give the thumb's size, so 24
    // pixels at scale 2 become 12.
    const QImage& arrow = arrows_[static_cast<std::size_t>(direction * 2)].picture;
    e->MakeTrack(minimum, maximum, position,
                 {0, 0, arrow.width() / scale_, arrow.height() / scale_}, reversed, thumbPicture,
                 thumbSide, {fillLeft, fillTop, fillRight, fillBottom});
}

void SkinPage::SetTrackPosition(std::string_view name, int position) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetTrackPosition(position);
    RedrawElement(e);
    Present();
}

void SkinPage::MakeLevelBar(std::string_view name, int minimum, int maximum, int value,
                            int threshold, bool showPercent, bool reversed) {
    if (SkinButton* e = FindElement(name))
        e->MakeLevel(minimum, maximum, value, threshold, showPercent, reversed);
}

void SkinPage::SetLevelRange(std::string_view name, int minimum, int maximum, int value) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetLevelRange(minimum, maximum, value);
    RedrawElement(e);
    Present();
}

void SkinPage::SetLevelValue(std::string_view name, int value) {
    SkinButton* e = FindElement(name);
    // A false result from the element ends the call without drawing, so frequent updates cost a
    // repaint only when the element asks for one.
    if (e == nullptr || !e->SetLevelValue(value, false)) return;
    RedrawElement(e);
    Present();
}

// Both elements must exist, otherwise neither is touched. The name is stored as a string of its
// own, so the caller's text need not outlive the call.
void SkinPage::LinkElements(std::string_view name, std::string_view extensionName,
                            bool extensionVisible, bool linkActive) {
    SkinButton* e = FindElement(name);
    SkinButton* extension = FindElement(extensionName);
    if (e == nullptr || extension == nullptr) return;
    // The extension's rectangle is taken at the time of linking, so its place has to be set
    // before.
    e->linkedRect = extension->fullRect;
    e->linkedName = std::string(extensionName);
    e->linkActive = linkActive;
    // Written directly and not through SetElementVisible: no kHide sheet is drawn and nothing is
    // presented.
    extension->visible = extensionVisible;
}

}  // namespace vt::skin
