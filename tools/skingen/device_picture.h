#pragma once
// The pictures of the devices that the main window shows for the current device.

#include <QImage>
#include <QSize>

#include "keyboard.h"

namespace vt::skingen {

QImage KeyboardPicture(const KeyboardLayout& layout, const QSize& size);
QImage MousePadPicture(const QSize& size);
// The mouse pad drawn at `r`: cloth, stitched edge and its light ring.
void DrawMousePad(QPainter& p, const QRectF& r);

}  // namespace vt::skingen
