#pragma once
// Single-line edits whose text stays centred (the edits that windows place over skin elements
// for numbers and names).

#include <QLineEdit>

namespace vt::skin {

class CenterEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CenterEdit(QWidget* parent = nullptr);
};

}  // namespace vt::skin
