#include "skin/center_edit.h"

namespace vt::skin {

TCenterEdit::TCenterEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

TTntCenterEdit::TTntCenterEdit(QWidget* parent) : TCenterEdit(parent) {}

}  // namespace vt::skin
