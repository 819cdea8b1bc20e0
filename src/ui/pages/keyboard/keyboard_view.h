#pragma once
// The keyboard's three pages in the main window: page 0 BUTTON (assignable keys, game mode,
// rollover, reset), page 1 SENSITIVITY (polling interval, key repeat) and page 2 LIGHTING EFFECT
// (KeyboardLightingPage), with the key and sensitivity pictures of the keyboard's layout.

#include <memory>

#include "device/device_view.h"
#include "ui/pages/keyboard/button_page.h"
#include "ui/pages/keyboard/sensitivity_page.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {

class KeyboardDevice;
class KeyboardLightingPage;

class KeyboardView : public DeviceView {
  public:
    explicit KeyboardView(KeyboardDevice& keyboard);
    ~KeyboardView() override;

    // Reloads the five profile files and builds the button page (bit mask 7 for the three
    // pages; 0 when the page or the repeat-test edit cannot be made), showing the layout of an
    // attached keyboard. The other two pages are built on their first visit.
    int Build(const std::string& skinsFolder, QWidget* owner, int left, int top) override;
    bool BuildPage(int index) override;
    void Show(int index) override;
    void Refresh() override;
    void ApplyLanguage() override;
    void DeselectKeys() override;
    void DrawKeyColours(bool keys) override;
    void LoadLayoutPictures() override;
    bool LiveRefreshAllowed() override;

    KeyboardButtonPage& Buttons() { return buttons_; }
    KeyboardSensitivityPage& Sensitivity() { return sensitivity_; }
    KeyboardLightingPage* Lighting() const { return lighting_.get(); }

  private:
    KeyboardDevice& keyboard_;
    PagePlace place_;
    KeyboardButtonPage buttons_;
    KeyboardSensitivityPage sensitivity_;
    std::unique_ptr<KeyboardLightingPage> lighting_;
};

}  // namespace vt
