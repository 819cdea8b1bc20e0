#pragma once
// The keyboard's lighting page (page 2): the five modes with their effects and colours, speed and
// brightness, the nine custom colours with the colour controls, and the keyboard picture of the
// device's layout whose keys show the live colours and take the per-key colouring.

#include <QString>

class QWidget;

namespace vt {

class TClassDeviceKeyboard;

class KeyboardLightingPage {
  public:
    explicit KeyboardLightingPage(TClassDeviceKeyboard& keyboard);
    ~KeyboardLightingPage();
    KeyboardLightingPage(const KeyboardLightingPage&) = delete;
    KeyboardLightingPage& operator=(const KeyboardLightingPage&) = delete;

    // Builds the page from HVK205/skin_lighting.ini and the seven layout skins, and hands the page
    // to the keyboard as its page 2; false when the page cannot be built.
    bool Build(const QString& skinsFolder, QWidget* owner, int left, int top);
    // The page has been shown: places the colour controls, refreshes, shows the layout skin.
    void Show();
    // Every control of the page from the current profile.
    void Refresh();
    void DrawKeyColours();
    void ApplyLanguage();
    void DeselectKeys();
    // Shows the layout skin of layout 0..6.
    void SetLayout(int layout);
    bool LiveRefreshAllowed();

  private:
    TClassDeviceKeyboard& keyboard_;
};

}  // namespace vt
