#pragma once
// MessageBoxWindow: the skinned modal message box. Each message builds its skin page anew from the
// given skin file, shows it over the main window and returns 1 for OK or 2 for cancel.

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>
#include <string_view>

#include "skin/skin_page.h"

namespace vt {

class MessageBoxWindow : public QDialog {
    Q_OBJECT
  public:
    explicit MessageBoxWindow(QWidget* parent = nullptr);
    ~MessageBoxWindow() override;

    // 1 OK, 2 cancel; 2 at once when the skin cannot be built. An empty title shows row 151.
    int MessageBox(const QString& skinsFolder, const QString& skinFile, const QString& message,
                   const QString& title, const QString& message2, const QRect& over);

    // The page of the message being shown (null between messages).
    skin::SkinPage* Skin() const { return skin_.get(); }

    // The result a click on the named element gives: 1, 2, or 0 when the name closes nothing.
    static int ResultOfElement(std::string_view name);

  private:
    void SkinClick(skin::SkinButton* element);

    std::unique_ptr<skin::SkinPage> skin_;
};

}  // namespace vt
