#include "ui/macro_manager/fitted_captions.h"

#include "ui/lang/lang_text.h"

namespace vt {

void SetFittedCaptions(skin::SkinPage* page, std::span<const Caption> group, int size, bool wrap,
                       skin::Colour colour, int alignment) {
    if (page == nullptr) return;
    int fitted = size;
    for (const auto& [name, row] : group) {
        const int fits = page->CaptionSizeToFit(name, LangText(row), alignment, size, skin::kBold,
                                                wrap, kSmallestCaptionSize);
        // a text too long even at the smallest size is cut there; an element the skin lacks is
        // left out
        if (page->FindElement(name) != nullptr)
            fitted = std::min(fitted, fits > 0 ? fits : kSmallestCaptionSize);
    }
    for (const auto& [name, row] : group)
        page->SetElementCaption(name, LangText(row), alignment, fitted, colour, skin::kBold, true,
                                wrap, false);
}

}  // namespace vt
