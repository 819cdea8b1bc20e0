#pragma once
// NumberEdit: a centred edit for a number in a range. It takes digits only (and at most `digits`
// of them); after every change of its text a value outside the range, or no number at all
// (counted as one below the minimum), is corrected to the nearest end of the range and shown.

#include "skin/center_edit.h"

namespace vt {

class NumberEdit : public skin::CenterEdit {
    Q_OBJECT
  public:
    NumberEdit(int minimum, int maximum, int digits, QWidget* parent = nullptr);

    // The shown number, kept in the range.
    int Value() const;
    // Shows `value` as it is (the range applies to what the user types).
    void SetValue(int value);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void Correct(const QString& text);

    int minimum_;
    int maximum_;
    int value_;
};

}  // namespace vt
