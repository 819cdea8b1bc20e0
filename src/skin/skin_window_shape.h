#pragma once
// The shape of a skinned window: every pixel of a mask bitmap that is not the key colour.

#include <QRegion>
#include <QString>
#include <optional>

#include "skin/skin_button.h"

namespace vt::skin {

// One-pixel-high rectangles for every maximal run of non-key pixels, row by row. Nothing when
// the file is not a readable bitmap of 8, 16, 24 or 32 bits per pixel (or, where the bitmap is
// absent, a PNG of the same stem; see PictureFile). 16-bit pictures compare in 5-6-5 form, 8-bit
// ones by their palette colour, the others by their red, green and blue.
std::optional<QRegion> WindowMaskRegion(const QString& path, Colour keyColour);

}  // namespace vt::skin
