#pragma once
// The balloon that shows the hint of a skin element: a small frameless tip window with the
// hint as its header, placed right of and above (or below) the pointed-at spot. One shows at a
// time.

#include <QPointer>
#include <memory>

#include "skin/skin_balloon.h"

class QLabel;

namespace vt {

class BalloonHint : public skin::SkinBalloon {
  public:
    BalloonHint();
    ~BalloonHint() override;

    bool IsShowing() const override;
    void Show(QWidget* anchor, QPoint position, bool pointsDown, const QString& header) override;
    void Cancel() override;
    QString Text() const;

  private:
    std::unique_ptr<QLabel> tip_;
};

}  // namespace vt
