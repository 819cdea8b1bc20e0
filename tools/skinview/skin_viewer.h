#pragma once
// The viewer window: the page on the left, the list of its elements and the controls that try
// them on the right, and a log of every click the page reports.

#include <QWidget>
#include <memory>

#include "skin/skin_page.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace vt::skin {

class SkinViewer : public QWidget {
    Q_OBJECT
  public:
    SkinViewer() = default;
    // False when the page cannot be built.
    bool Open(const QString& skinsFolder, const QString& fileName);
    SkinPage* Page() const { return page_.get(); }

    // Applies one kind by its word: check, radio, swatch, rainbow, tint, spin, track, vtrack,
    // level; false for an unknown word.
    static bool ApplyKind(SkinPage& page, const std::string& name, const QString& kind);
    static void ShowNames(SkinPage& page);

  private:
    void BuildPanel();
    void Log(const QString& line);
    SkinButton* Selected() const;

    std::unique_ptr<SkinPage> page_;
    QListWidget* list_ = nullptr;
    QComboBox* kinds_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
};

}  // namespace vt::skin
