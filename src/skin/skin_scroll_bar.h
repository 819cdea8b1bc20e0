#pragma once
// The skinned scroll bar: the scroll bars of a list drawn from cells of one picture
// (skins/ScrollBar.bmp), a grid of 18 x 18 cells, eight columns and three rows:
//
//   columns 0..3  vertical bar: up arrow, down arrow, thumb, track (both page areas)
//   columns 4..7  horizontal bar: left arrow, right arrow, thumb, track
//   rows    0..2  normal; hover (the pointer over that part); pressed (held on that part)
//
// Only the part under the pointer uses rows 1 and 2. A thumb longer than 17 pixels is drawn in
// three slices (4 pixels, the cell's middle 10 stretched, 4 pixels) so its ends keep their shape.
// Without a usable picture (missing, not a .bmp, smaller than the grid) the bars keep their look.

#include <QImage>
#include <QString>

class QAbstractScrollArea;
class QScrollBar;

namespace vt::skin {

inline constexpr int kScrollCell = 18;

// The picture as 24-bit image; null when it is missing, not ".bmp" (any case) or too small.
QImage LoadScrollBarPicture(const QString& path);

// Gives both scroll bars of `list` the picture's look (the style belongs to the list). False,
// and nothing changed, when the picture is unusable.
bool AttachSkinScrollBar(QAbstractScrollArea* list, const QString& picturePath);
// Gives the bars their own look back.
void DetachSkinScrollBar(QAbstractScrollArea* list);
// Gives a widget's own scroll bar (one that no scroll area holds) the picture's look; the style
// belongs to the bar's parent widget. False, and nothing changed, when the picture is unusable
// or the bar has no parent.
bool AttachSkinScrollBar(QScrollBar* bar, const QString& picturePath);

}  // namespace vt::skin
