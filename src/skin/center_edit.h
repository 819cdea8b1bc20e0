#pragma once
// Single-line edits whose text stays centred (the edits that windows place over skin elements
// for numbers and names). TTntCenterEdit is the Unicode variant; Qt edits are Unicode anyway,
// so both share one implementation and differ only in name.

#include <QLineEdit>

namespace vt::skin {

class TCenterEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TCenterEdit(QWidget* parent = nullptr);
};

class TTntCenterEdit : public TCenterEdit {
    Q_OBJECT
  public:
    explicit TTntCenterEdit(QWidget* parent = nullptr);
};

}  // namespace vt::skin
