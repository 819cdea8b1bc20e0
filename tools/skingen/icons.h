#pragma once
// Line icons drawn with QPainter paths, scaled into any square box.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <string>

namespace vt::skingen {

// Draws the icon `name` centred in `box`; false for an unknown name (nothing drawn).
// Names: minimise close help web globe left right down update reset warning info
// keyboard mouse mousepad headset speaker chassis fan hub.
bool DrawIcon(QPainter& p, const std::string& name, const QRectF& box, const QColor& colour);

}  // namespace vt::skingen
