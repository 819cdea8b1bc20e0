/*
 * Gives the device pages their access to the main window. The object registers itself as the
 * pages' services when built, and nearly every call is then handed straight to the window; placing
 * a control adds the main font, the popup test asks Qt, and the macro manager is reached through a
 * callback set from outside.
 */
#include "app/main_page_services.h"

#include <QApplication>

#include "app/main_window.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"

namespace vt {

MainPageServices::MainPageServices(MainWindow& window) : window_(window) {
    SetPageServices(this);
}

MainPageServices::~MainPageServices() {
    // Deregisters only itself, so services installed since then remain.
    if (&Services() == this) SetPageServices(nullptr);
}

RuntimeControls* MainPageServices::Controls() {
    return &window_.Controls();
}

bool MainPageServices::PlaceControlOnElement(skin::SkinPage* page, std::string_view element,
                                             QWidget* control, bool focus, skin::Colour textColour,
                                             skin::Colour backColour) {
    // Pages don't choose the font: each control placed this way gets the main font.
    return controls::PlaceControlOnElement(page, element, control, focus, textColour, backColour,
                                           MainFontName());
}

void MainPageServices::ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                                     const std::function<void(int)>& onClick, bool toTheRight) {
    window_.ShowSkinPopup(menu, page, element, onClick, toTheRight);
}

int MainPageServices::MessageBox(const QString& skinFile, const QString& message,
                                 const QString& title, const QString& message2) {
    return window_.MessageBox(skinFile, message, title, message2);
}

bool MainPageServices::IsPopupMenuOpen() {
    // Qt tracks popups for the whole application, so a popup that a page did not open, such as a
    // combo box list, counts too.
    return QApplication::activePopupWidget() != nullptr;
}

bool MainPageServices::MainWindowInFront() {
    // Qt still reports a minimised window as visible, so that state needs its own test.
    return window_.isVisible() && !window_.isMinimized() && window_.InForeground();
}

int MainPageServices::ChooseColour(ColourDialogSettings& settings) {
    return window_.ChooseColour(settings);
}

int MainPageServices::ShowOptionPage(
    const QString& skinFile, const std::function<void(skin::SkinPage&)>& onBuilt,
    const std::function<void(skin::SkinPage&, skin::SkinButton&)>& onElement) {
    return window_.ShowOptionPage(skinFile, onBuilt, onElement);
}

void MainPageServices::ChooseKeyFunction(int key, skin::SkinPage* page, skin::SkinButton* element) {
    window_.ChooseKeyFunction(key, page, element);
}

void MainPageServices::OpenMacroManager() {
    // Calling an empty std::function throws, so until the callback is set the request does
    // nothing.
    if (openMacroManager) openMacroManager();
}

}  // namespace vt
