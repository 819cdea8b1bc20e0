#pragma once
// The main window's services as the page tests need them: real run-time controls on an owner
// widget, real placement of controls over elements, the real option page from `skinsFolder`, and
// popup menus and message boxes answered from a script instead of waiting for a user. Installed
// for the life of the object.

#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <deque>
#include <string>
#include <vector>

#include "device/keyboard/lighting_exchange.h"
#include "ui/controls/control_placement.h"
#include "ui/controls/runtime_controls.h"
#include "ui/option_page/option_page.h"
#include "ui/pages/view/page_services.h"

namespace vt::test {

class TestPageServices : public PageServices {
  public:
    TestPageServices() { SetPageServices(this); }
    ~TestPageServices() override { SetPageServices(nullptr); }
    TestPageServices(const TestPageServices&) = delete;
    TestPageServices& operator=(const TestPageServices&) = delete;

    RuntimeControls* Controls() override { return &controls; }
    bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                               bool focus, skin::Colour textColour,
                               skin::Colour backColour) override {
        return controls::PlaceControlOnElement(page, element, control, focus, textColour,
                                               backColour, owner.font().family());
    }
    // Chooses the next scripted tag (none left: the menu is dismissed); the texts of the
    // menu's items are kept in lastMenu.
    void ShowSkinPopup(QMenu* menu, skin::SkinPage*, skin::SkinButton* element,
                       const std::function<void(int)>& onClick, bool) override {
        lastMenu.clear();
        for (QAction* action : menu->actions()) lastMenu.push_back(action->text());
        lastPopupElement = element ? element->name : std::string();
        if (popupChoices.empty()) return;
        const int tag = popupChoices.front();
        popupChoices.pop_front();
        onClick(tag);
    }
    int MessageBox(const QString& skinFile, const QString& message, const QString& title,
                   const QString&) override {
        messages.push_back({skinFile, title, message});
        return messageAnswer;
    }
    bool MainWindowInFront() override { return inFront; }
    bool IsPopupMenuOpen() override { return popupOpen; }
    int ChooseColour(ColourDialogSettings& settings) override {
        colourDialogOpened = true;
        if (colourChoice.customPage == 0) return 2;
        settings = colourChoice;
        return 1;
    }

    int ShowOptionPage(
        const QString& skinFile, const std::function<void(skin::SkinPage&)>& onBuilt,
        const std::function<void(skin::SkinPage&, skin::SkinButton&)>& onElement) override {
        return optionPage.ShowOptionPage(skinsFolder, skinFile, onBuilt, onElement, QRect());
    }

    struct Message {
        QString skinFile, title, text;
    };

    QWidget owner;
    QString skinsFolder;
    OptionPage optionPage;
    RuntimeControls controls{&owner};
    std::deque<int> popupChoices;
    std::vector<QString> lastMenu;
    std::string lastPopupElement;
    int messageAnswer = 2;
    std::vector<Message> messages;
    bool inFront = true;
    bool popupOpen = false;
    bool colourDialogOpened = false;
    // customPage 0: the dialog is cancelled; otherwise its values are returned with OK.
    ColourDialogSettings colourChoice;
};

}  // namespace vt::test
