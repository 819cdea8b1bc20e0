/*
 * Ties the keyboard's three pages together and passes the main window's calls on to them. Build
 * must come first: it loads the profiles, stores the place in place_ and makes page 0, and
 * BuildPage later uses that place for pages 1 and 2. Each page keeps its own layout, taken from
 * the attached keyboard.
 */
#include "ui/pages/keyboard/keyboard_view.h"

#include "device/keyboard/keyboard_device.h"
#include "ui/pages/keyboard/keyboard_layout.h"
#include "ui/pages/keyboard/lighting_page.h"

namespace vt {

namespace {

constexpr int kAllPages = 0b111;

}  // namespace

KeyboardView::KeyboardView(KeyboardDevice& keyboard)
    : keyboard_(keyboard),
      buttons_(keyboard),
      sensitivity_(keyboard),
      lighting_(std::make_unique<KeyboardLightingPage>(keyboard)) {}

KeyboardView::~KeyboardView() = default;

int KeyboardView::Build(const std::string& skinsFolder, QWidget* owner, int left, int top) {
    // Comes first so that a failure leaves the loaded profiles and place_ untouched.
    if (!sensitivity_.CreateControls(owner)) return 0;
    keyboard_.LoadProfiles(-1);
    place_ = {QString::fromStdString(skinsFolder), owner, left, top};
    if (!buttons_.Build(place_.folder, owner, left, top)) return 0;
    buttons_.RefreshButtonPage();
    // A rebuild while a keyboard is attached keeps its layout; otherwise this is the US one.
    LoadLayoutPictures();
    return kAllPages;
}

// Applies the layout again because the page did not exist when Build set it. Index 0 returns true
// without any work, as Build has already made that page.
bool KeyboardView::BuildPage(int index) {
    const int layout = keyboard_page::ReportedLayout(keyboard_);
    if (index == 1) {
        if (!sensitivity_.Build(place_.folder, place_.owner, place_.left, place_.top)) return false;
        sensitivity_.SetLayout(layout);
        sensitivity_.ApplyLanguage();
        sensitivity_.Refresh();
    } else if (index == 2) {
        if (!lighting_->Build(place_.folder, place_.owner, place_.left, place_.top)) return false;
        lighting_->SetLayout(layout);
    }
    return true;
}

// Index 0 needs no action here.
void KeyboardView::Show(int index) {
    if (index == 1) sensitivity_.Show();
    if (index == 2) lighting_->Show();
}

void KeyboardView::Refresh() {
    buttons_.RefreshButtonPage();
    buttons_.RefreshKeyCaptions(-1);
    sensitivity_.Refresh();
    lighting_->Refresh();
}

void KeyboardView::ApplyLanguage() {
    buttons_.ApplyLanguage();
    sensitivity_.ApplyLanguage();
    lighting_->ApplyLanguage();
}

void KeyboardView::DeselectKeys() {
    lighting_->DeselectKeys();
}

void KeyboardView::DrawKeyColours(bool keys) {
    lighting_->DrawKeyColours(keys);
}

// Gives all three pages the same layout, which is 0 (US) when the keyboard has no valid
// information.
void KeyboardView::LoadLayoutPictures() {
    const int layout = keyboard_page::ReportedLayout(keyboard_);
    buttons_.SetLayout(layout);
    sensitivity_.SetLayout(layout);
    lighting_->SetLayout(layout);
}

bool KeyboardView::LiveRefreshAllowed() {
    return lighting_->LiveRefreshAllowed();
}

}  // namespace vt
