#pragma once
// How the keyboard's pages 0 and 1 put texts on their elements: one style per element, labels
// take no clicks, bold white texts and a light grey for state lines.

#include <QString>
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

}  // namespace vt::keyboard_page
