#pragma once
// NoDeviceWindow: what the program shows instead of its main window while no device is present
// (a click on the tray icon, a second start): a window in the skin's message style that says no
// keyboard or mouse pad was found and why that may be (nothing plugged in, or no access to the
// device, with the udev rule and `vtctl doctor` as the way out). OK or the close button hide it.

#include <QWidget>
#include <memory>

#include "skin/skin_page.h"

namespace vt {

class NoDeviceWindow : public QWidget {
    Q_OBJECT
  public:
    explicit NoDeviceWindow(const QString& skinsFolder);
    ~NoDeviceWindow() override;

    // Shows the window centred on the screen, in the current language; false when its skin
    // cannot be built (then nothing shows).
    bool Open();
    skin::SkinPage* Skin() const { return skin_.get(); }

    // The texts, in the current language: title, then the two paragraphs.
    static QString Title();
    static QString Reason();
    static QString Remedy();

  private:
    void SkinClick(skin::SkinButton* element);

    QString skinsFolder_;
    std::unique_ptr<skin::SkinPage> skin_;
};

}  // namespace vt
