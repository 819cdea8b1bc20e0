#pragma once
// Loading the pictures of a skin: JPEG by extension (any case), a Windows bitmap otherwise (or
// the PNG of the same stem where the bitmap is absent, see PictureFile), always converted to 24
// bits per pixel and cut to the page's maximum size. Every failure gives a null picture,
// silently.

#include <QImage>
#include <QString>

#include "skin/skin_button.h"

namespace vt::skin {

// maxWidth/maxHeight of 0 mean no limit; the left and top parts are kept.
QImage LoadSkinPicture(const QString& path, int maxWidth = 0, int maxHeight = 0);

// The name of a picture drawn at twice the size: "@2x" before the extension ("a/b.bmp" ->
// "a/b@2x.bmp").
QString DoubleSizeName(const QString& path);

// A picture for a page shown at `scale` (1 or 2) screen pixels per page pixel, with that device
// pixel ratio: at 2 the double-size picture of the name where one is there (of even width and
// height, and a PNG standing in for an absent bitmap only where the picture itself is one too),
// otherwise the picture itself with every pixel doubled, so that a skin without double-size
// pictures keeps its look. maxWidth/maxHeight in page pixels.
QImage LoadSkinPictureAt(const QString& path, int scale, int maxWidth = 0, int maxHeight = 0);

// A scroll-arrow picture and its key colour (pixels of that colour are not drawn).
struct ArrowPicture {
    QImage picture;
    Colour keyColour = 0;
};

// index = direction * 2 + disabled, directions 0 up, 1 down, 2 left, 3 right; the picture at
// `scale` as LoadSkinPictureAt gives it.
ArrowPicture LoadArrowPicture(const QString& skinsFolder, int index, int maxWidth, int maxHeight,
                              int scale = 1);

}  // namespace vt::skin
