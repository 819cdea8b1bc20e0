/*
 * Centres the edit's text both ways, once, at construction.
 */
#include "skin/center_edit.h"

namespace vt::skin {

CenterEdit::CenterEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace vt::skin
