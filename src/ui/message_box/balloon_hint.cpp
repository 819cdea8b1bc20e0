#include "ui/message_box/balloon_hint.h"

#include <QLabel>
#include <QWidget>

namespace vt {

namespace {
constexpr int kOffset = 8;
}

BalloonHint::BalloonHint() : tip_(std::make_unique<QLabel>()) {
    tip_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    tip_->setAttribute(Qt::WA_ShowWithoutActivating);
    // Hints are shown as written, line breaks kept: some come from outside (an update server's
    // release notes) and are never read as markup.
    tip_->setTextFormat(Qt::PlainText);
    tip_->setStyleSheet(
        QStringLiteral("QLabel { background: #202830; color: white; border: 1px solid #2FE0EE;"
                       " padding: 4px 8px; font-weight: bold; }"));
}

BalloonHint::~BalloonHint() = default;

bool BalloonHint::IsShowing() const {
    return tip_->isVisible();
}

QString BalloonHint::Text() const {
    return tip_->text();
}

void BalloonHint::Show(QWidget* anchor, QPoint position, bool pointsDown, const QString& header) {
    if (anchor == nullptr || header.isEmpty()) {
        Cancel();
        return;
    }
    tip_->setText(header);
    tip_->adjustSize();
    const QPoint at = anchor->mapToGlobal(position);
    const int y = pointsDown ? at.y() + kOffset : at.y() - kOffset - tip_->height();
    tip_->move(at.x() + kOffset, y);
    tip_->show();
}

void BalloonHint::Cancel() {
    tip_->hide();
}

}  // namespace vt
