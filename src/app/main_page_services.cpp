#include "app/main_page_services.h"

#include <QApplication>

#include "app/main_services.h"
#include "app/main_window.h"

namespace vt {

MainPageServices::MainPageServices(MainWindow& form) : form_(form) {
    SetPageServices(this);
}

MainPageServices::~MainPageServices() {
    if (&Services() == this) SetPageServices(nullptr);
}

RuntimeControls* MainPageServices::Controls() {
    return &form_.Controls();
}

bool MainPageServices::PlaceControlOnElement(skin::SkinPage* page, std::string_view element,
                                             QWidget* control, bool focus, skin::Colour textColour,
                                             skin::Colour backColour) {
    return vt::PlaceControlOnElement(page, element, control, focus, textColour, backColour);
}

void MainPageServices::ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                                     const std::function<void(int)>& onClick, bool toTheRight) {
    form_.ShowSkinPopup(menu, page, element, onClick, toTheRight);
}

int MainPageServices::MessageBox(const QString& skinFile, const QString& message,
                                 const QString& title, const QString& message2) {
    return form_.MessageBox(skinFile, message, title, message2);
}

bool MainPageServices::IsPopupMenuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

bool MainPageServices::MainWindowInFront() {
    return form_.isVisible() && !form_.isMinimized() && form_.MainWindowInForeground();
}

}  // namespace vt
