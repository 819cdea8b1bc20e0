/*
 * Passes the window's page calls on to the lighting page, which the view creates and owns.
 */
#include "device/keyboard/page/keyboard_view.h"

#include "device/class_device_keyboard.h"
#include "device/keyboard/page/lighting_page.h"

namespace vt {

KeyboardView::KeyboardView(TClassDeviceKeyboard& keyboard)
    : keyboard_(keyboard), lighting_(std::make_unique<KeyboardLightingPage>(keyboard)) {}

// Defined here, where KeyboardLightingPage is a complete type: the header only forward-declares
// it, and unique_ptr needs the full type to delete it.
KeyboardView::~KeyboardView() = default;

int KeyboardView::Build(const std::string& skinsFolder, QWidget* owner, int left, int top) {
    return lighting_->Build(QString::fromStdString(skinsFolder), owner, left, top) ? 4 : 0;
}

void KeyboardView::Show(int index) {
    if (index == 2) lighting_->Show();
}

void KeyboardView::Refresh() {
    lighting_->Refresh();
}

void KeyboardView::ApplyLanguage() {
    lighting_->ApplyLanguage();
}

void KeyboardView::DeselectKeys() {
    lighting_->DeselectKeys();
}

void KeyboardView::DrawKeyColours() {
    lighting_->DrawKeyColours();
}

void KeyboardView::LoadLayoutPictures() {
    // Information() is read only when InfoValid() holds; until then layout 0 is used.
    lighting_->SetLayout(keyboard_.InfoValid() ? keyboard_.Information().Layout() : 0);
}

bool KeyboardView::LiveRefreshAllowed() {
    return lighting_->LiveRefreshAllowed();
}

}  // namespace vt
