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
    if (!sensitivity_.CreateControls(owner)) return 0;
    keyboard_.LoadProfiles(-1);
    const QString folder = QString::fromStdString(skinsFolder);
    if (!buttons_.Build(folder, owner, left, top) ||
        !sensitivity_.Build(folder, owner, left, top) ||
        !lighting_->Build(folder, owner, left, top))
        return 0;
    buttons_.RefreshButtonPage();
    sensitivity_.Refresh();
    // A rebuild while a keyboard is attached keeps its layout; otherwise this is the US one.
    LoadLayoutPictures();
    return kAllPages;
}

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
