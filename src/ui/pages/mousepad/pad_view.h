#pragma once
// The mouse pad's one page in the main window: its effect, speed, brightness, single-colour or
// RGB mode, direction, the nine user colours and the colour controls; every change goes to the
// pad as a live report.

#include <QMenu>
#include <QPointer>
#include <cstdint>

#include "device/device_view.h"
#include "skin/skin_page.h"
#include "ui/controls/colour_panel.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {

class MousePadDevice;

class PadView : public DeviceView {
  public:
    explicit PadView(MousePadDevice& pad);
    ~PadView() override;

    // Loads the pad's profiles; its page is built on its first visit.
    int Build(const std::string& skinsFolder, QWidget* owner, int left, int top) override;
    bool BuildPage(int index) override;
    void Show(int index) override;
    // RefreshPadPage with the colour panel moved to the block colour.
    void Refresh() override;
    void ApplyLanguage() override;

    // Shows the current profile on the page; with moveColourPanel the colour panel takes the
    // selected user colour too.
    void RefreshPadPage(bool moveColourPanel);

    ColourPanelGroup* ColourPanel() const { return colourPanel_; }
    QMenu* EffectMenu() const { return effectMenu_; }

  private:
    bool CreateControls(QWidget* owner);
    void SetUpElements(skin::SkinPage& page);
    static void SetCaptions(skin::SkinPage& page);
    void SetColourControlsEnabled(skin::SkinPage& page, bool enabled);
    void ShowColourControls(skin::SkinPage& page, std::uint32_t colour, bool moveColourPanel);

    // Page clicks (pad_view_clicks.cpp).
    void ElementClicked(skin::SkinPage* page, skin::SkinButton* element);
    void ChooseColour();
    void EffectChosen(int effect);
    void ComponentChanged(int channel, int value);
    void ColourPicked(std::uint32_t colour);
    // Every change ends here: the page shows it and the pad previews it.
    void Changed(bool moveColourPanel);

    MousePadDevice& pad_;
    PagePlace place_;
    QPointer<QMenu> effectMenu_;
    QPointer<ColourPanelGroup> colourPanel_;
};

}  // namespace vt
