#pragma once
// Loading the pictures of a skin: JPEG by extension (any case), a Windows bitmap otherwise,
// always converted to 24 bits per pixel and cut to the page's maximum size. Every failure gives
// a null picture, silently.

#include <QImage>
#include <QString>

#include "skin/skin_button.h"

namespace vt::skin {

// maxWidth/maxHeight of 0 mean no limit; the left and top parts are kept.
QImage LoadSkinPicture(const QString& path, int maxWidth = 0, int maxHeight = 0);

// A scroll-arrow picture and its key colour (pixels of that colour are not drawn).
struct ArrowPicture {
    QImage picture;
    Colour keyColour = 0;
};

// index = direction * 2 + disabled, directions 0 up, 1 down, 2 left, 3 right.
ArrowPicture LoadArrowPicture(const QString& skinsFolder, int index, int maxWidth, int maxHeight);

}  // namespace vt::skin
