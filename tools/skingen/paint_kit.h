#pragma once
// Small drawing helpers shared by the element styles, the keyboard and the shared pictures.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace vt::skingen {

// Every picture is drawn twice: at the skins' own size and at twice that size for screens scaled
// up ("@2x" beside each name, see SavePicture). A picture starts on a canvas of the current scale
// and is drawn in skin pixels either way.
void SetDrawScale(int scale);
int DrawScale();
// A picture of `size` skin pixels at the current scale (its device pixel ratio).
QImage Canvas(const QSize& size, QImage::Format format);
// The size of a picture in skin pixels.
QSize SkinSize(const QImage& picture);

// The visual state an element is drawn in; one sheet per state.
enum class State { Normal, Over, Down, Disable, Hide };

// A vertical two-stop gradient brush over `r`.
QBrush VerticalGradient(const QRectF& r, const QColor& top, const QColor& bottom);
// A rounded rectangle filled with `fill` and outlined with a 1-pixel `edge` on the pixel grid.
void Panel(QPainter& p, const QRectF& r, double radius, const QBrush& fill, const QColor& edge);
// A soft halo of `colour` just outside a rounded rectangle.
void Glow(QPainter& p, const QRectF& r, double radius, const QColor& colour, int spread);
// Two near-white greys in 4-pixel squares: the look of "no colour" that recolouring can still
// turn into any colour (every pixel is at least 230 in each channel).
void Checker(QPainter& p, const QRect& r);
// Bold text centred in `r`.
void CentredText(QPainter& p, const QRectF& r, const QString& text, double pixelSize,
                 const QColor& colour, int flags = Qt::AlignCenter);
QColor Mix(const QColor& a, const QColor& b, double t);

}  // namespace vt::skingen
