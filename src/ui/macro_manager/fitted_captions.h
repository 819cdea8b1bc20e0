#pragma once
// Captions that shrink to fit: a group of captions (a radio group, the column heads) is set in one
// bold size, the largest up to the given one at which every caption of the group fits its
// element, so that a longer language gets smaller text instead of a cut one.

#include <span>

#include "skin/skin_page.h"
#include "ui/macro_manager/macro_manager_elements.h"

namespace vt {

// The smallest size a caption is shrunk to; a text too long even then is cut as usual.
inline constexpr int kSmallestCaptionSize = 7;

// wrap: the captions may take several lines (words are never broken). A row of -1 is no text.
void SetFittedCaptions(skin::SkinPage* page, std::span<const Caption> group, int size, bool wrap,
                       skin::Colour colour, int alignment);

}  // namespace vt
