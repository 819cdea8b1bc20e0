#pragma once
// Pixel work of the skin engine on 24-bit pictures (QImage::Format_RGB888 and the tiled
// sheets). Every operation clips to the pictures it touches, so rectangles may lie partly or
// wholly outside them.

#include <QImage>

#include "skin/skin_button.h"
#include "skin/skin_rect.h"
#include "skin/tiled_sheet.h"

namespace vt::skin {

Colour PixelColour(const QImage& image, int x, int y);

// Copies `rect` of `source` to the same place of `target`, one block per row.
void CopyRect(QImage& target, const QImage& source, const Rect& rect);
void CopyRect(QImage& target, const TiledSheet& source, const Rect& rect);
// Copies `sourceRect` of `source` to `target` at (x, y).
void CopyRectTo(QImage& target, int x, int y, const QImage& source, const Rect& sourceRect);
// Copies only the pixels between the slanted edges of `rect`: per row y, from
// left + round((bottom - y) * leftSlant / height) to right + round(...rightSlant...), exclusive.
void CopySlanted(QImage& target, const TiledSheet& source, const Rect& rect, int leftSlant,
                 int rightSlant);
// Copies `picture` onto `rect` of `target` (top-left aligned), except pixels of `keyColour`.
void CopyKeyed(QImage& target, const Rect& rect, const QImage& picture, Colour keyColour);

void FillRect(QImage& target, const Rect& rect, Colour colour);
// Every pixel whose three channels are all >= 230 becomes `colour`.
void RecolourWhite(QImage& target, const Rect& rect, Colour colour);
// The disabled look of a picture: every pixel of `rect` goes two thirds of the way toward the
// dark grey of disabled fields.
void Fade(QImage& target, const Rect& rect);
// A red -> blue -> green -> red ramp across the rectangle, the same on every row.
void PaintRainbow(QImage& target, const Rect& rect);
// Blends the dark pixels of `rect` (or those that the colour mask marks black) toward `colour`
// with strength `alpha` (0..255, else 100). `mask` is null when it does not cover the page.
void Tint(QImage& target, const Rect& rect, Colour colour, int alpha, const TiledSheet* mask);

}  // namespace vt::skin
