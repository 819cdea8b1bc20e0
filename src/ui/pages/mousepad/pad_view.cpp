/*
 * Builds the mouse pad's lighting page and keeps it in step with the current profile. Build makes
 * the run-time controls and loads the profiles, BuildPage later creates the skin page and gives it
 * to the pad, and Show lays the controls over the page's elements. RefreshPadPage is the path from
 * profile to screen on which Show, Refresh and ApplyLanguage all end; it fetches the page from the
 * pad and does nothing while there is none. The effect menu and the colour panel may be absent, so
 * they are tested before use.
 */
#include "ui/pages/mousepad/pad_view.h"

#include <QMenu>
#include <algorithm>

#include "device/mousepad/mouse_pad_device.h"
#include "skin/center_edit.h"
#include "ui/controls/colour_panel.h"
#include "ui/controls/runtime_controls.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/mousepad/pad_page_data.h"
#include "ui/pages/view/page_services.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {

using namespace pad_page;

namespace {

constexpr int kPageMask = 1;
constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr int kModeGroup = 0;
constexpr int kDirectionGroup = 1;
constexpr int kUserColourGroup = 2;

// The user colour the page shows as selected: the stored one when it is the block colour, else
// the first equal to it; when none is, the ninth takes the block colour. The stored index
// follows, so that the colour sliders edit the swatch shown pressed.
int SelectUserColour(profiles::PadProfile& profile) {
    const std::uint32_t colour = BlockColour(profile.block);
    auto matches = [&](int i) {
        // All 32 bits are compared, so a stored value with anything above its 24 colour bits does
        // not equal a plain 24-bit colour.
        return static_cast<std::uint32_t>(profile.userColours[static_cast<std::size_t>(i)]) ==
               colour;
    };
    const int count = profiles::PadProfile::kUserColourCount;
    int selected = std::clamp(profile.selectedColour, 0, count - 1);
    // The stored index is tried before the search so that equal swatches do not steal the
    // selection: with the same colour at 2 and 5 and 5 stored, 5 stays, while a search from 0
    // would give 2.
    if (!matches(selected)) {
        selected = 0;
        while (selected < count && !matches(selected)) ++selected;
        // Reaching count means that no swatch matched, and the last swatch's former colour is lost
        // here.
        if (selected == count) {
            selected = count - 1;
            profile.userColours[static_cast<std::size_t>(selected)] =
                static_cast<std::int32_t>(colour);
        }
    }
    profile.selectedColour = selected;
    return selected;
}

// Channel 0 is the lowest byte: for 0x3366CC, channel 1 shifts by 8 and gives 0x66, which is 102.
int Component(std::uint32_t colour, int channel) {
    return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

}  // namespace

PadView::PadView(MousePadDevice& pad) : pad_(pad) {}

PadView::~PadView() = default;

// Returns 0 before loading any profile when the controls cannot be created. The place is stored
// for BuildPage, which needs it when the page is first wanted; ApplyLanguage already fills the
// effect menu here.
int PadView::Build(const std::string& skinsFolder, QWidget* owner, int left, int top) {
    if (!CreateControls(owner)) return 0;
    pad_.LoadProfiles(-1);
    place_ = {QString::fromStdString(skinsFolder), owner, left, top};
    ApplyLanguage();
    return kPageMask;
}

bool PadView::BuildPage(int index) {
    // Other indexes have nothing to build, which counts as success and not as failure.
    if (index != 0) return true;
    std::unique_ptr<skin::SkinPage> page = skin::CreateSkinPage(
        place_.folder, QStringLiteral("HVM205/skin_lighting.ini"), place_.owner,
        [this](skin::SkinPage* p, skin::SkinButton* e) { ElementClicked(p, e); }, place_.left,
        place_.top);
    if (!page) return false;
    SetUpElements(*page);
    // The page must be with the pad before the next two calls, since both look it up there and
    // would otherwise leave it without captions and values.
    pad_.SetPage(0, std::make_unique<SkinDevicePage>(std::move(page)));
    ApplyLanguage();
    RefreshPadPage(true);
    return true;
}

bool PadView::CreateControls(QWidget* owner) {
    RuntimeControls* controls = Services().Controls();
    if (!controls) return true;  // without a main window the page works without them
    QMenu* menu = effectMenu_;
    if (!controls->CreatePopupMenu(menu, owner)) return false;
    effectMenu_ = menu;
    // The panel is created once, while the menu pointer is offered to CreatePopupMenu on each
    // call.
    if (colourPanel_) return true;
    ColourPanelGroup* group = nullptr;
    if (!controls->CreateColourPanel(
            group, [this](std::uint32_t colour) { ColourPicked(colour); }, owner,
            [this](int channel, int value) { ComponentChanged(channel, value); }))
        return false;
    colourPanel_ = group;
    return true;
}

void PadView::SetUpElements(skin::SkinPage& page) {
    const auto& block = pad_.CurrentRecord().block;
    // The bars use the block's own values, speed from 1 and brightness from 0, so ElementClicked
    // can store a track position unchanged.
    page.MakeTrackBar(kSpeedBar, 1, 3, block[kSpeed], true, true, false);
    page.MakeTrackBar(kBrightBar, 0, 3, block[kBrightness], false, true, false);
    // The starting 0 is only a placeholder; RefreshPadPage moves these bars to the selected user
    // colour.
    for (std::string_view bar : kComponentBars)
        page.MakeTrackBar(bar, 0, 255, 0, false, true, false);
    page.MakeToggleGroup(kModePair, kModeGroup);
    page.MakeToggleGroup(kDirectionPair, kDirectionGroup);
    // The swatches are one radio group: the group makes them toggles, the swatch kind draws
    // their colour; the group number stays.
    page.MakeToggleGroup(kUserColours, kUserColourGroup);
    for (std::string_view swatch : kUserColours) page.MakeColourSwatch(swatch, false);
    // The places of the run-time controls take no clicks of their own.
    for (std::string_view place : kComponentEdits) page.SetElementEnabled(place, false);
    page.SetElementEnabled(kColourField, false);
    page.SetElementEnabled(kColourBar, false);
}

void PadView::SetCaptions(skin::SkinPage& page) {
    for (const Caption& caption : kCaptions) {
        const bool button = caption.element == kResetSingle;
        // The captions at the sliders' ends stand at those ends.
        const bool atEnd = caption.element == "Light Speed Fast Caption" ||
                           caption.element == "Light Bright Bright Caption";
        page.SetElementCaption(caption.element, LangText(caption.row),
                               button  ? 0
                               : atEnd ? 1
                                       : -1,
                               10, kWhite, skin::kBold, !button, false, false);
    }
    // Sets the text the element already has, just to apply the style; the effect name itself comes
    // from RefreshPadPage.
    page.SetElementCaption(kEffectSelect, page.GetElementText(kEffectSelect), 0, 12, kWhite,
                           skin::kBold, false, false, false);
}

void PadView::Show(int index) {
    skin::SkinPage* page = PageSkin(pad_, 0);
    if (index != 0 || !page) return;
    // Without a colour panel there is nothing to place, but the page is still refreshed below.
    if (colourPanel_) {
        PageServices& services = Services();
        services.PlaceControlOnElement(page, kColourField, colourPanel_->Panel(), false,
                                       skin::kNoColour, skin::kNoColour);
        services.PlaceControlOnElement(page, kColourBar, colourPanel_->TrackBar(), false,
                                       skin::kNoColour, skin::kNoColour);
        for (int c = 0; c < 3; ++c)
            services.PlaceControlOnElement(page, kComponentEdits[static_cast<std::size_t>(c)],
                                           colourPanel_->Edit(c), false, skin::kNoColour,
                                           skin::kNoColour);
    }
    RefreshPadPage(true);
}

void PadView::Refresh() {
    RefreshPadPage(true);
}

void PadView::ApplyLanguage() {
    if (effectMenu_) {
        // Clearing first keeps repeated language changes from adding the effects again. Each
        // action carries its effect number as data, which is what EffectChosen receives.
        effectMenu_->clear();
        for (int effect = 0; effect < kEffectCount; ++effect)
            effectMenu_->addAction(LangText(kEffectRows[static_cast<std::size_t>(effect)]))
                ->setData(effect);
    }
    if (skin::SkinPage* page = PageSkin(pad_, 0)) SetCaptions(*page);
    // A change of language alters no colour, so the colour panel stays where it is.
    RefreshPadPage(false);
}

void PadView::RefreshPadPage(bool moveColourPanel) {
    skin::SkinPage* page = PageSkin(pad_, 0);
    if (!page) return;
    profiles::PadProfile& profile = pad_.CurrentRecord();
    // Goes first because it may change the selected index and the ninth user colour, both of which
    // are read below.
    const int selected = SelectUserColour(profile);
    const auto& block = profile.block;
    // One byte holds both the effect number and the RGB flag; the flag is masked off so that the
    // number can index the name table.
    const int effect = block[kEffectMode] & ~kRgbMode;
    const bool rgb = (block[kEffectMode] & kRgbMode) != 0;

    // An effect number beyond the table shows an empty name instead of reading past the end.
    page->SetElementText(kEffectSelect,
                         effect < kEffectCount
                             ? LangText(kEffectRows[static_cast<std::size_t>(effect)])
                             : QString());
    page->SetTrackPosition(kBrightBar, block[kBrightness]);
    page->SetElementEnabled(kBrightBar, true);
    page->SetTrackPosition(kSpeedBar, block[kSpeed]);
    // Speed is disabled in just one case: the lightened effect in single-colour mode.
    page->SetElementEnabled(kSpeedBar, effect != pad::kLightenedEffect || rgb);
    page->SetElementChecked(rgb ? kRgbModeButton : kSingleMode, true);

    for (int i = 0; i < profiles::PadProfile::kUserColourCount; ++i) {
        const std::string_view swatch = kUserColours[static_cast<std::size_t>(i)];
        page->SetElementColour(
            swatch,
            static_cast<std::uint32_t>(profile.userColours[static_cast<std::size_t>(i)]) & 0xFFFFFF,
            -1, false);
        page->SetElementChecked(swatch, i == selected);
    }
    ShowColourControls(
        *page, static_cast<std::uint32_t>(profile.userColours[static_cast<std::size_t>(selected)]),
        moveColourPanel);
    // The user colours apply to single-colour mode, so RGB mode disables the swatches, the bars
    // and the panel together.
    SetColourControlsEnabled(*page, !rgb);

    const bool directed = EffectHasDirection(effect);
    page->SetElementEnabled(kDirectionPair, directed);
    // An effect without direction shows neither button checked, while the block keeps its
    // direction value for the next effect that has one.
    if (directed)
        page->SetElementChecked(block[kDirection] ? kDirectionInverse : kDirectionNormal, true);
    else
        page->SetElementChecked(kDirectionPair, false);
    page->Present();
}

void PadView::ShowColourControls(skin::SkinPage& page, std::uint32_t colour, bool moveColourPanel) {
    for (int c = 0; c < 3; ++c)
        page.SetTrackPosition(kComponentBars[static_cast<std::size_t>(c)], Component(colour, c));
    if (!colourPanel_) return;
    // Skipped when the colour came from the panel itself, as after ColourPicked, so that the panel
    // is not moved under the user's hand.
    if (moveColourPanel) colourPanel_->SetColour(colour);
    for (int c = 0; c < 3; ++c) {
        // Only a different text is set, so that a value being typed keeps its cursor.
        const QString text = QString::number(Component(colour, c));
        if (colourPanel_->Edit(c)->text() != text) colourPanel_->Edit(c)->setText(text);
    }
}

void PadView::SetColourControlsEnabled(skin::SkinPage& page, bool enabled) {
    page.SetElementEnabled(kUserColours, enabled);
    page.SetElementEnabled(kComponentBars, enabled);
    // The skin elements above are switched even when no panel exists.
    if (!colourPanel_) return;
    colourPanel_->Panel()->setEnabled(enabled);
    colourPanel_->TrackBar()->setEnabled(enabled);
    for (int c = 0; c < 3; ++c) colourPanel_->Edit(c)->setEnabled(enabled);
}

}  // namespace vt
