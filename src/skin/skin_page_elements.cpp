// The named element operations of a skin page: texts, fonts, hints, states and kinds.

#include <tuple>

#include "skin/skin_page.h"

namespace vt::skin {

QString TSkin::GetElementText(std::string_view name) const {
    const TSkinButton* e = FindElement(name);
    return e != nullptr ? e->caption : QString();
}

void TSkin::SetElementText(std::string_view name, const QString& text) {
    SetElementText(FindElement(name), text);
}

void TSkin::SetElementText(TSkinButton* e, const QString& text) {
    if (e == nullptr) return;
    LayoutText(*e, text);
    if (text == e->caption) return;
    e->caption = text;
    RedrawElement(e);
    Present();
}

void TSkin::SetElementCaption(std::string_view name, const QString& text, int alignment, int size,
                              Colour colour, std::uint8_t style, bool inactive, bool multiLine,
                              bool fitHotArea, const Rect& textRect) {
    SetElementCaption(FindElement(name), text, alignment, size, colour, style, inactive, multiLine,
                      fitHotArea, textRect);
}

void TSkin::SetElementCaption(TSkinButton* e, const QString& text, int alignment, int size,
                              Colour colour, std::uint8_t style, bool inactive, bool multiLine,
                              bool fitHotArea, const Rect& textRect) {
    const TSkinFont font{size, style, colour};
    SetElementCaptionFonts(e, text, alignment, font, font, font, inactive, multiLine, fitHotArea,
                           textRect);
}

void TSkin::SetElementCaptionFonts(std::string_view name, const QString& text, int alignment,
                                   const TSkinFont& normal, const TSkinFont& over,
                                   const TSkinFont& down, bool inactive, bool multiLine,
                                   bool fitHotArea, const Rect& textRect) {
    SetElementCaptionFonts(FindElement(name), text, alignment, normal, over, down, inactive,
                           multiLine, fitHotArea, textRect);
}

void TSkin::SetElementCaptionFonts(TSkinButton* e, const QString& text, int alignment,
                                   const TSkinFont& normal, const TSkinFont& over,
                                   const TSkinFont& down, bool inactive, bool multiLine,
                                   bool fitHotArea, const Rect& textRect) {
    if (e == nullptr) return;
    const auto before =
        std::make_tuple(e->textRect, e->alignment, e->fonts, e->enabled, e->multiLine);
    if (!textRect.Empty()) e->textRect = textRect;
    e->alignment = alignment;
    const TSkinFont* given[4] = {&normal, &over, &down, &normal};
    for (std::size_t i = 0; i < 4; ++i) {
        e->fonts[i].size = given[i]->size;
        e->fonts[i].style = given[i]->style;
        if (given[i]->colour != kNoColour) e->fonts[i].colour = given[i]->colour;
    }
    if (inactive) e->enabled = false;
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

void TSkin::SetElementTextColour(std::string_view name, Colour colour, bool redraw) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    for (TSkinFont& f : e->fonts) f.colour = colour;
    e->textColour = colour;
    if (!redraw) return;
    RedrawElement(e);
    Present();
}

void TSkin::SetElementHint(std::string_view name, const QString& hintText, bool enabled,
                           bool useCaptionWhenEmpty) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->hintText = hintText;
    e->hintOn = enabled;
    e->hintFromCaption = useCaptionWhenEmpty && hintText.isEmpty();
}

void TSkin::SetElementEnabled(std::string_view name, bool enabled) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr || e->IsActive() == enabled) return;
    e->enabled = enabled;
    RedrawElement(e);
    Present();
}

void TSkin::SetElementEnabled(std::span<const std::string_view> names, bool enabled) {
    for (std::string_view name : names) SetElementEnabled(name, enabled);
}

void TSkin::SetElementVisible(std::string_view name, bool visible) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr || e->visible == visible) return;
    e->visible = visible;
    if (!visible && !e->drawHidden) DrawSheet(*e, SheetFor(SheetId::kHide));
    RedrawElement(e);
    Present();
}

void TSkin::SetElementVisible(std::span<const std::string_view> names, bool visible) {
    for (std::string_view name : names) SetElementVisible(name, visible);
}

void TSkin::SetElementDrawHidden(std::string_view name, bool on) {
    if (TSkinButton* e = FindElement(name)) e->drawHidden = on;
}

bool TSkin::IsElementChecked(std::string_view name) const {
    const TSkinButton* e = FindElement(name);
    return e != nullptr && e->checked;
}

void TSkin::SetElementChecked(std::string_view name, bool checked) {
    SetChecked(FindElement(name), checked);
}

void TSkin::SetChecked(TSkinButton* e, bool checked) {
    if (e == nullptr || e->checked == checked) return;
    e->checked = checked;
    RedrawElement(e);
    if (e->group >= 0 && checked) {
        for (const auto& other : elements_) {
            if (other.get() == e || other->group != e->group || !other->checked) continue;
            other->checked = false;
            RedrawElement(other.get());
        }
    }
    Present();
}

void TSkin::SetElementChecked(std::span<const std::string_view> names, bool checked) {
    for (std::string_view name : names) SetElementChecked(name, checked);
}

void TSkin::MakeToggleGroup(std::span<const std::string_view> names, int group) {
    for (std::string_view name : names) {
        if (TSkinButton* e = FindElement(name)) {
            e->kind = kToggle;
            e->group = group;
        }
    }
}

void TSkin::MakeColourSwatch(std::string_view name, bool recolourWhite) {
    if (TSkinButton* e = FindElement(name)) {
        e->kind = kColourSwatch;
        e->recolourWhite = recolourWhite;
    }
}

void TSkin::SetSwatchRainbow(std::string_view name, bool on) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr || e->rainbow == on) return;
    e->rainbow = on;
    RedrawElement(e);
    Present();
}

void TSkin::MakeTint(std::string_view name, int alpha) {
    if (TSkinButton* e = FindElement(name)) {
        e->kind = kTint;
        e->alpha = alpha;
    }
}

void TSkin::SetElementColour(std::string_view name, Colour colour, int alpha, bool present) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    if (e->kind == kTint && e->colour == colour && e->alpha == alpha) return;
    e->colour = colour;
    e->alpha = alpha;
    e->rainbow = false;
    RedrawElement(e);
    if (present) Present();
}

void TSkin::MakeSpinBox(std::string_view name, int minimum, int maximum, int value, bool showNumber,
                        const QString& text) {
    if (TSkinButton* e = FindElement(name))
        e->MakeSpinBox(minimum, maximum, value, showNumber, text);
}

void TSkin::SetSpinValue(std::string_view name, int value, const QString& text) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetSpinValue(value, text);
    RedrawElement(e);
    Present();
}

void TSkin::MakeTrackBar(std::string_view name, int minimum, int maximum, int position,
                         bool reversed, bool thumbPicture, bool thumbSide, int fillLeft,
                         int fillTop, int fillRight, int fillBottom) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    const bool vertical = e->main.rect.Width() < e->main.rect.Height();
    const int direction = vertical ? (thumbSide ? 3 : 2) : (thumbSide ? 1 : 0);
    const QImage& arrow = arrows_[static_cast<std::size_t>(direction * 2)].picture;
    e->MakeTrack(minimum, maximum, position, {0, 0, arrow.width(), arrow.height()}, reversed,
                 thumbPicture, thumbSide, {fillLeft, fillTop, fillRight, fillBottom});
}

void TSkin::SetTrackPosition(std::string_view name, int position) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetTrackPosition(position);
    RedrawElement(e);
    Present();
}

void TSkin::MakeLevelBar(std::string_view name, int minimum, int maximum, int value, int threshold,
                         bool showPercent, bool reversed) {
    if (TSkinButton* e = FindElement(name))
        e->MakeLevel(minimum, maximum, value, threshold, showPercent, reversed);
}

void TSkin::SetLevelRange(std::string_view name, int minimum, int maximum, int value) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr) return;
    e->SetLevelRange(minimum, maximum, value);
    RedrawElement(e);
    Present();
}

void TSkin::SetLevelValue(std::string_view name, int value) {
    TSkinButton* e = FindElement(name);
    if (e == nullptr || !e->SetLevelValue(value, false)) return;
    RedrawElement(e);
    Present();
}

void TSkin::LinkElements(std::string_view name, std::string_view extensionName,
                         bool extensionVisible, bool linkActive) {
    TSkinButton* e = FindElement(name);
    TSkinButton* extension = FindElement(extensionName);
    if (e == nullptr || extension == nullptr) return;
    e->linkedRect = extension->fullRect;
    e->linkedName = std::string(extensionName);
    e->linkActive = linkActive;
    extension->visible = extensionVisible;
}

}  // namespace vt::skin
