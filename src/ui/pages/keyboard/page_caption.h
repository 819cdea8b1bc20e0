#pragma once
// How the keyboard's pages 0 and 1 put texts on their elements: one style per element, labels
// take no clicks, bold white texts and a light grey for state lines.

#include <QString>
#include <algorithm>
#include <string_view>

#include "skin/skin_page.h"

namespace vt::keyboard_page {

inline constexpr skin::Colour kWhite = 0xFFFFFF;
inline constexpr skin::Colour kLightGrey = 0xC0C0C0;

struct CaptionStyle {
    int alignment;  // 0 centred, -1 left, 1 right
    int size;
    skin::Colour colour;
    bool label;    // shows text, takes no clicks
    bool wrapped;  // several lines with word breaks
};

inline void SetCaption(skin::SkinPage* page, std::string_view name, const QString& text,
                       const CaptionStyle& style, const skin::Rect& textRect = {}) {
    if (page == nullptr) return;
    page->SetElementCaption(name, text, style.alignment, style.size, style.colour, skin::kBold,
                            style.label, style.wrapped, false, textRect);
}

// The text beside a check box: on one line it sits level with the box; a text that needs more
// lines (a longer language) takes the caption element's whole height.
inline void SetCheckCaption(skin::SkinPage* page, std::string_view name, std::string_view box,
                            const QString& text, const CaptionStyle& style) {
    if (page == nullptr) return;
    const skin::SkinButton* caption = page->FindElement(name);
    const skin::SkinButton* check = page->FindElement(box);
    if (caption == nullptr || check == nullptr) return;
    skin::Rect textRect = caption->main.rect;
    const bool oneLine = page->CaptionSizeToFit(name, text, style.alignment, style.size,
                                                skin::kBold, false, style.size) == style.size;
    const int half = std::min(textRect.Height(), check->main.rect.Height() + 4) / 2;
    if (oneLine) {
        textRect.top = check->main.rect.CentreY() - half;
        textRect.bottom = check->main.rect.CentreY() + half;
    }
    SetCaption(page, name, text, style, textRect);
}

}  // namespace vt::keyboard_page
