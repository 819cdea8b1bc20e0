// The mouse pad page's clicks and colour controls: each edits the current profile's settings
// block or user colours, shows the result and previews it on the pad.

#include <QMenu>
#include <algorithm>
#include <array>

#include "device/mousepad/mouse_pad_device.h"
#include "ui/controls/colour_panel.h"
#include "ui/pages/mousepad/pad_page_data.h"
#include "ui/pages/mousepad/pad_view.h"
#include "ui/pages/view/page_services.h"

namespace vt {

using namespace pad_page;

namespace {

// Each value is the place of its name in kClickable, so the two lists must keep the same order. A
// name that is not listed there reaches the default case, where swatches and component bars are
// looked up.
enum Click {
    kClickEffect,
    kClickSpeed,
    kClickBright,
    kClickSingle,
    kClickRgb,
    kClickReset,
    kClickNormal,
    kClickInverse,
};
constexpr std::array<std::string_view, 8> kClickable = {
    kEffectSelect,  kSpeedBar,    kBrightBar,       kSingleMode,
    kRgbModeButton, kResetSingle, kDirectionNormal, kDirectionInverse};

// Returns a reference into the profile, so assigning to it edits the stored colour. The clamp
// keeps a bad stored index inside the array.
std::int32_t& SelectedUserColour(profiles::PadProfile& profile) {
    const int index =
        std::clamp(profile.selectedColour, 0, profiles::PadProfile::kUserColourCount - 1);
    return profile.userColours[static_cast<std::size_t>(index)];
}

}  // namespace

void PadView::ElementClicked(skin::SkinPage* page, skin::SkinButton* element) {
    if (!element) return;
    profiles::PadProfile& profile = pad_.CurrentRecord();
    auto& block = profile.block;
    const int position = element->trackPosition;
    switch (skin::IndexOfName(element->name, kClickable)) {
        case kClickEffect:
            if (effectMenu_)
                Services().ShowSkinPopup(
                    effectMenu_, page, element, [this](int tag) { EffectChosen(tag); }, false);
            return;
        case kClickSpeed:
            block[kSpeed] = static_cast<std::uint8_t>(position);
            break;
        case kClickBright:
            block[kBrightness] = static_cast<std::uint8_t>(position);
            break;
        case kClickSingle:
            // Clears just the flag, so the effect number in the same byte survives; the RGB case
            // sets it in the same way.
            block[kEffectMode] &= static_cast<std::uint8_t>(~kRgbMode);
            break;
        case kClickRgb:
            block[kEffectMode] |= kRgbMode;
            break;
        case kClickReset:
            break;
        case kClickNormal:
        case kClickInverse:
            block[kDirection] = element->name == kDirectionInverse ? 1 : 0;
            // Sends the report itself and returns, so a direction click does not run the page
            // refresh that Changed would do.
            pad_.SendLivePad(false, false);
            return;
        default: {
            const int swatch = skin::IndexOfName(element->name, kUserColours);
            if (swatch >= 0) {
                // A second click on the chosen colour opens the colour dialog on it.
                if (swatch == profile.selectedColour &&
                    BlockColour(block) == static_cast<std::uint32_t>(SelectedUserColour(profile))) {
                    ChooseColour();
                    return;
                }
                // The index is stored first because SelectedUserColour reads it: the next line
                // must copy the new swatch's colour into the block, not the old one's.
                profile.selectedColour = swatch;
                SetBlockColour(block, static_cast<std::uint32_t>(SelectedUserColour(profile)));
                break;
            }
            const int channel = skin::IndexOfName(element->name, kComponentBars);
            // A name found in none of the lists is ignored.
            if (channel < 0) return;
            ComponentChanged(channel, position);
            // Returns instead of breaking because ComponentChanged has already called Changed; a
            // break would send a second report.
            return;
        }
    }
    Changed(true);
}

void PadView::ChooseColour() {
    // The dialog edits a local copy of the settings. The page is refreshed after either answer.
    ColourDialogSettings settings = pad_.DialogSettings();
    // Cancel has the dialog give the pad its old settings back; OK keeps the choice.
    if (Services().ChooseColour(settings) == 1) pad_.ApplyLightingEdit(&settings);
    RefreshPadPage(true);
}

void PadView::EffectChosen(int effect) {
    if (effect < 0 || effect >= kEffectCount) return;
    std::uint8_t& mode = pad_.CurrentRecord().block[kEffectMode];
    // Keeps the RGB flag while the effect number is replaced, so choosing an effect does not
    // change the colour mode. The range check above keeps the number within the effect table.
    mode = static_cast<std::uint8_t>((mode & kRgbMode) | effect);
    Changed(true);
}

void PadView::ComponentChanged(int channel, int value) {
    profiles::PadProfile& profile = pad_.CurrentRecord();
    std::int32_t& colour = SelectedUserColour(profile);
    const int shift = 8 * channel;
    // Replaces one byte and keeps the others: 0x3366CC with channel 1 and value 0x80 becomes
    // 0x3300CC after the mask and 0x3380CC after the or. The value is cut to 8 bits, so 256 would
    // become 0.
    colour = static_cast<std::int32_t>((static_cast<std::uint32_t>(colour) & ~(0xFFu << shift)) |
                                       static_cast<std::uint32_t>(value & 0xFF) << shift);
    SetBlockColour(profile.block, static_cast<std::uint32_t>(colour));
    Changed(true);
}

void PadView::ColourPicked(std::uint32_t colour) {
    profiles::PadProfile& profile = pad_.CurrentRecord();
    std::int32_t& selected = SelectedUserColour(profile);
    // Picking the colour that is already selected ends here, with no refresh and no report to the
    // pad.
    if (static_cast<std::uint32_t>(selected) == colour) return;
    selected = static_cast<std::int32_t>(colour);
    SetBlockColour(profile.block, colour);
    // The panel already shows this colour, having just supplied it, so only the rest of the page
    // follows.
    Changed(false);
}

void PadView::Changed(bool moveColourPanel) {
    RefreshPadPage(moveColourPanel);
    pad_.SendLivePad(false, false);
}

}  // namespace vt
