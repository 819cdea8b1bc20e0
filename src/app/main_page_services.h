#pragma once
// What the device pages ask of the main window, answered by the main window.

#include "ui/pages/view/page_services.h"

namespace vt {

class MainWindow;

class MainPageServices : public PageServices {
  public:
    // Installs itself as the pages' services for its lifetime.
    explicit MainPageServices(MainWindow& window);
    ~MainPageServices() override;
    MainPageServices(const MainPageServices&) = delete;
    MainPageServices& operator=(const MainPageServices&) = delete;

    RuntimeControls* Controls() override;
    bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                               bool focus, skin::Colour textColour,
                               skin::Colour backColour) override;
    void ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                       const std::function<void(int)>& onClick, bool toTheRight) override;
    int MessageBox(const QString& skinFile, const QString& message, const QString& title,
                   const QString& message2) override;
    bool IsPopupMenuOpen() override;
    bool MainWindowInFront() override;
    int ChooseColour(ColourDialogSettings& settings) override;
    int ShowOptionPage(
        const QString& skinFile, const std::function<void(skin::SkinPage&)>& onBuilt,
        const std::function<void(skin::SkinPage&, skin::SkinButton&)>& onElement) override;
    void ChooseKeyFunction(int key, skin::SkinPage* page, skin::SkinButton* element) override;
    void OpenMacroManager() override;

    // The macro manager without a key (set by the part that owns it).
    std::function<void()> openMacroManager;

  private:
    MainWindow& window_;
};

}  // namespace vt
