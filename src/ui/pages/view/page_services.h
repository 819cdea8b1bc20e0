#pragma once
// What the device pages ask of the main window: run-time controls, controls placed over skin
// elements, popup menus at elements, the skinned message box, the state of the window and the
// windows of other parts of the program (colour dialog, option page, key-function menu, macro
// manager). The main window installs its implementation; until then every service does nothing
// and answers neutrally (no controls, cancelled dialogs, window not in front).

#include <QString>
#include <functional>
#include <string_view>

#include "skin/skin_page.h"

class QMenu;
class QWidget;

namespace vt {

class RuntimeControls;
struct ColourDialogSettings;

class PageServices {
  public:
    virtual ~PageServices() = default;

    // The run-time control tables (null: nothing can be created).
    virtual RuntimeControls* Controls() { return nullptr; }
    // Places `control` over the element in the main window's font; false (control hidden) when
    // the page or element is missing. Colours 0x00BBGGRR, kNoColour takes the element's.
    virtual bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element,
                                       QWidget* control, bool focus, skin::Colour textColour,
                                       skin::Colour backColour);
    // Pops `menu` up at the element; the chosen item's tag (its data) goes to onClick.
    virtual void ShowSkinPopup(QMenu*, skin::SkinPage*, skin::SkinButton*,
                               const std::function<void(int)>&, bool) {}
    // The skinned message box: 1 OK, 2 cancel.
    virtual int MessageBox(const QString&, const QString&, const QString&, const QString&) {
        return 2;
    }
    // True while a popup menu of the program is up.
    virtual bool IsPopupMenuOpen() { return false; }
    // The main window is visible, not minimised and the foreground window.
    virtual bool MainWindowInFront() { return false; }
    // The colour dialog on `settings`: 1 OK (settings hold the choice), 2 cancel.
    virtual int ChooseColour(ColourDialogSettings&) { return 2; }
    // The option page from `skinFile` (in the skins folder) over the main window: onBuilt fills
    // the built page in, onElement hears every click but the closing buttons'. 1 OK, 2 cancel.
    virtual int ShowOptionPage(const QString&, const std::function<void(skin::SkinPage&)>&,
                               const std::function<void(skin::SkinPage&, skin::SkinButton&)>&) {
        return 2;
    }
    // The key-function menu for keyboard key `key` (0..4) at the element.
    virtual void ChooseKeyFunction(int, skin::SkinPage*, skin::SkinButton*) {}
    // The macro management without a key.
    virtual void OpenMacroManager() {}
};

PageServices& Services();
// Installs the main window's services; null returns to the services that do nothing.
void SetPageServices(PageServices* services);

}  // namespace vt
