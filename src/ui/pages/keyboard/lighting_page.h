#pragma once
// The keyboard's lighting page (page 2): the five modes with their effects and colours, speed and
// brightness, the nine custom colours with the colour controls, and the keyboard picture of the
// device's layout whose keys show the live colours and take the per-key colouring.

#include <QPointer>
#include <QString>
#include <cstdint>

#include "ui/pages/keyboard/lighting_layouts.h"

class QMenu;
class QWidget;

namespace vt {

class KeyboardDevice;
class ColourPanelGroup;
namespace profiles {
struct KeyboardProfile;
}

class KeyboardLightingPage {
  public:
    explicit KeyboardLightingPage(KeyboardDevice& keyboard);
    ~KeyboardLightingPage();
    KeyboardLightingPage(const KeyboardLightingPage&) = delete;
    KeyboardLightingPage& operator=(const KeyboardLightingPage&) = delete;

    // Builds the page from HVK205/skin_lighting.ini and the seven layout skins, and hands the page
    // to the keyboard as its page 2; false when the page cannot be built.
    bool Build(const QString& skinsFolder, QWidget* owner, int left, int top);
    // The page has been shown: places the colour controls, refreshes, shows the layout skin.
    void Show();
    // Every control of the page from the current profile.
    void Refresh();
    void DrawKeyColours(bool keys = true);
    void ApplyLanguage();
    void DeselectKeys();
    // Shows the layout skin of layout 0..6.
    void SetLayout(int layout);
    bool LiveRefreshAllowed();

    // The shown layout's keyboard picture (null before Build or without its skin).
    skin::SkinPage* LayoutSkin() const { return layouts_.CurrentSkin(); }
    // The colour controls placed over the page (null without run-time controls).
    ColourPanelGroup* ColourControls() const;

  private:
    skin::SkinPage* PageSkin() const;
    profiles::KeyboardProfile& Profile();
    int CurrentMode();
    static void StyleCaptions(skin::SkinPage& page);
    // Track bars, colour panel and edits from the selected custom colour (the panel only when
    // asked: it is left alone while the user moves in it).
    void RefreshColourControls(skin::SkinPage& page, bool panel);

    // Clicks (lighting_clicks.cpp).
    void OnPageClick(skin::SkinButton* element);
    void OnKeyClick(skin::SkinPage* layout, skin::SkinButton* element);
    void SelectMode(int mode);
    void ChooseEffect(int mode, skin::SkinButton* element);
    void ChooseModeColour(int mode);
    void SetSpeed(int speed);
    void SetBrightness(int brightness);
    void SelectCustomColour(int index);
    void SetColourComponent(int channel, int value);
    void OnPanelColour(std::uint32_t colour);
    void OnPanelEdit(int channel, int value);
    // Gives the selected keys the colour; true when the mode's map changed.
    bool ColourSelectedKeys(std::int32_t colour);
    // A live upload (0 header, 1..5 map of mode 0..4); one asked for while another of this page
    // runs (a handler reached through the events pumped during the transfer) goes through the
    // delayed upload instead of nesting.
    void Upload(int what);

    KeyboardDevice& keyboard_;
    LightingLayouts layouts_;
    QPointer<QMenu> effectMenu_;
    QPointer<ColourPanelGroup> colourPanel_;
    bool customiseShown_ = false;
    bool uploading_ = false;
};

}  // namespace vt
