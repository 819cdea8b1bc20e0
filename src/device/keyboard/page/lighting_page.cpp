/*
 * Keeps the page's tie to its keyboard and answers the view's calls: Build reports success and
 * LiveRefreshAllowed refuses live refreshes.
 */
#include "device/keyboard/page/lighting_page.h"

#include "device/class_device_keyboard.h"

namespace vt {

// Stores a reference only, so the keyboard must outlive the page.
KeyboardLightingPage::KeyboardLightingPage(TClassDeviceKeyboard& keyboard) : keyboard_(keyboard) {}

KeyboardLightingPage::~KeyboardLightingPage() = default;

bool KeyboardLightingPage::Build(const QString&, QWidget*, int, int) {
    return true;
}

void KeyboardLightingPage::Show() {}
void KeyboardLightingPage::Refresh() {}
void KeyboardLightingPage::DrawKeyColours() {}
void KeyboardLightingPage::ApplyLanguage() {}
void KeyboardLightingPage::DeselectKeys() {}
void KeyboardLightingPage::SetLayout(int) {}

bool KeyboardLightingPage::LiveRefreshAllowed() {
    return false;
}

}  // namespace vt
