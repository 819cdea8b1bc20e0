#pragma once
// The keyboard's three pages in the main window: page 0 BUTTON (assignable keys, game mode,
// rollover, reset), page 1 SENSITIVITY (polling interval, key repeat) and page 2 LIGHTING EFFECT
// (KeyboardLightingPage), with the key and sensitivity pictures of the keyboard's layout.

#include <memory>

#include "device/device_view.h"

namespace vt {

class TClassDeviceKeyboard;
class KeyboardLightingPage;

class KeyboardView : public DeviceView {
  public:
    explicit KeyboardView(TClassDeviceKeyboard& keyboard);
    ~KeyboardView() override;

    int Build(const std::string& skinsFolder, QWidget* owner, int left, int top) override;
    void Show(int index) override;
    void Refresh() override;
    void ApplyLanguage() override;
    void DeselectKeys() override;
    void DrawKeyColours() override;
    void LoadLayoutPictures() override;
    bool LiveRefreshAllowed() override;

    KeyboardLightingPage* Lighting() const { return lighting_.get(); }

  private:
    TClassDeviceKeyboard& keyboard_;
    std::unique_ptr<KeyboardLightingPage> lighting_;
};

}  // namespace vt
