/*
 * Keeps a number in step with the text of an edit: SetValue writes both unchecked, Correct pulls
 * user input into the range, and Value clamps once more for the reader.
 */
#include "ui/key_editor/number_edit.h"

#include <QContextMenuEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace vt {

NumberEdit::NumberEdit(int minimum, int maximum, int digits, QWidget* parent)
    : skin::CenterEdit(parent), minimum_(minimum), maximum_(maximum), value_(minimum) {
    setMaxLength(digits);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited is emitted for user edits alone, so the setText calls in SetValue and Correct
    // don't run Correct again.
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::Correct);
}

int NumberEdit::Value() const {
    return std::clamp(value_, minimum_, maximum_);
}

void NumberEdit::SetValue(int value) {
    value_ = value;
    setText(QString::number(value));
}

void NumberEdit::Correct(const QString& text) {
    bool isNumber = false;
    const int typed = text.toInt(&isNumber);
    // With a range of 2..255, "300" becomes 255, while an empty text counts as 1 and becomes 2.
    const int value = std::clamp(isNumber ? typed : minimum_ - 1, minimum_, maximum_);
    value_ = value;
    if (!isNumber || value != typed) setText(QString::number(value));
}

void NumberEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace vt
