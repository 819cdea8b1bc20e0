#pragma once
// OptionPage: a skinned modal page whose elements the device page that opens it handles itself.
// The page comes from the caller's skin file; "BUTTON_OK" closes it with OK, "BUTTON_CANCEL" and
// "BUTTON_EXIT" close it cancelled, and every other element click goes to the caller.

#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "skin/skin_page.h"

namespace vt {

class OptionPage : public QDialog {
    Q_OBJECT
  public:
    // Called once with the built page, before it shows.
    using Built = std::function<void(skin::SkinPage& page)>;
    // Every element click but the closing buttons'.
    using Element = std::function<void(skin::SkinPage& page, skin::SkinButton& element)>;

    explicit OptionPage(QWidget* parent = nullptr);
    ~OptionPage() override;

    // Shows the page centred over `over`: 1 OK, 2 cancelled; 2 at once, showing nothing, when
    // the page cannot be built or has no closing button.
    int ShowOptionPage(const QString& skinsFolder, const QString& skinFile, const Built& onBuilt,
                       Element onElement, const QRect& over);

    // The page while it is open (null otherwise).
    skin::SkinPage* Skin() const { return skin_.get(); }

  private:
    void SkinClick(skin::SkinPage* page, skin::SkinButton* element);

    std::unique_ptr<skin::SkinPage> skin_;
    Element onElement_;
};

}  // namespace vt
