#pragma once
// The keyboard's page 1 (SENSITIVITY): the polling interval, which goes to the keyboard live,
// and the key repeat delay and rate, which the desktop takes for this session (the profile keeps
// them; they become permanent with Apply), with an edit to try the repeat in.

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "skin/skin_page.h"

class QWidget;

namespace vt {

class KeyboardDevice;

// The polling interval in ms a slider position (0..200) chooses: 8, 4, 2 or 1.
int PollingIntervalFromSlider(int position);
// The slider position that shows a polling interval (26 for any value other than 1, 2, 4).
int SliderFromPollingInterval(int interval);
// The repeat-delay line: "REPEAT DELAY ... <250 x (delay + 1)> ms", the delay held in 0..3.
QString RepeatDelayCaption(int repeatDelay);

class KeyboardSensitivityPage {
  public:
    explicit KeyboardSensitivityPage(KeyboardDevice& keyboard);

    // Creates (once) the repeat-test edit through the main window; false when it cannot.
    bool CreateControls(QWidget* owner);
    // Builds the page from HVK205/skin_sensitivity.ini and hands it to the keyboard as its page
    // 1; false when the skin cannot be built.
    bool Build(const QString& skinsFolder, QWidget* owner, int left, int top);
    // The page has been shown: an empty repeat-test edit over "REPEAT TEST".
    void Show();
    // Polling slider, repeat delay buttons and caption, repeat rate slider.
    void Refresh();
    void ApplyLanguage();
    // The sensitivity pictures of layout 0..6 in "Image Area".
    void SetLayout(int layout);

    QLineEdit* RepeatTestEdit() const { return repeatTest_; }

  private:
    skin::SkinPage* Page() const;
    void Click(skin::SkinButton* element);
    void ShowDelayCaption();

    KeyboardDevice& keyboard_;
    QString skinsFolder_;
    QPointer<QLineEdit> repeatTest_;
};

}  // namespace vt
