#pragma once
// The legends printed on the keys: each layout's text, the defaults no layout changes, and the
// vector symbols (Windows logo, media keys, locks, light) of the keys that carry no text.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <string>

#include "keyboard.h"

namespace vt::skingen {

// Draws the legend of key element `name` of `layout` on a cap face of `unit` pixels per key.
void DrawKeyLegend(QPainter& p, const KeyboardLayout& layout, const std::string& name,
                   const QRectF& face, double unit, const QColor& colour);

}  // namespace vt::skingen
