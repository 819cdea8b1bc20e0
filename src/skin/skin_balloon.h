#pragma once
// The balloon that shows an element's hint. The main window owns the one balloon of the program
// and installs it with SetSkinBalloon; without one, pages show no hints.

#include <QPoint>
#include <QString>

class QWidget;

namespace vt::skin {

class SkinBalloon {
  public:
    virtual ~SkinBalloon() = default;
    virtual bool IsShowing() const = 0;
    // Shows `header` (empty body) anchored at `anchor`, pointing at `position` (anchor
    // coordinates); pointsDown: the balloon opens below the point (right-down), else above it.
    virtual void Show(QWidget* anchor, QPoint position, bool pointsDown, const QString& header) = 0;
    virtual void Cancel() = 0;
};

// Not owned; pass null before the balloon is destroyed.
void SetSkinBalloon(SkinBalloon* balloon);

}  // namespace vt::skin
