// What the clicks on the lighting page and on its keyboard picture do: every edit changes the
// current profile, redraws the page and sends the live uploads that make it visible on the
// keyboard at once.

#include <QGuiApplication>
#include <QMenu>

#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_exchange.h"
#include "ui/pages/keyboard/lighting_edits.h"
#include "ui/pages/keyboard/lighting_page.h"
#include "ui/pages/view/page_services.h"

namespace vt {
namespace {

using namespace lighting;

// Asks the system for the keys held at this moment; keyboardModifiers() would only reflect the
// events Qt has already processed.
bool CtrlHeld() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

// Finds the element by name in one table after another; its position in the table becomes the
// mode, speed, colour or channel number. Names in no table do nothing.
void KeyboardLightingPage::OnPageClick(skin::SkinButton* element) {
    if (!element) return;
    const std::string_view name = element->name;
    if (const int i = skin::IndexOfName(name, kModes); i >= 0) {
        SelectMode(i);
    } else if (const int i = skin::IndexOfName(name, kModeEffectSelectors); i >= 0) {
        ChooseEffect(i, element);
    } else if (const int i = skin::IndexOfName(name, kModeColours); i >= 0) {
        ChooseModeColour(i);
    } else if (const int i = skin::IndexOfName(name, kSpeeds); i >= 0) {
        SetSpeed(i);
    } else if (const int i = skin::IndexOfName(name, kBrightnesses); i >= 0) {
        SetBrightness(i);
    } else if (const int i = skin::IndexOfName(name, kCustomColours); i >= 0) {
        SelectCustomColour(i);
    } else if (const int i = skin::IndexOfName(name, kTrackBars); i >= 0) {
        SetColourComponent(i, element->trackPosition);
    }
}

// Header byte 5 holds the current mode. It is written before Refresh, which shows the profile, and
// before the uploads. Upload 0 follows changes of the header or an effect record and 1 + mode
// sends the mode's own part, so mode 2 sends 0 and then 3.
void KeyboardLightingPage::SelectMode(int mode) {
    keyboard_.SetIndicatorFlags(0);
    Profile().header[5] = static_cast<std::uint8_t>(mode);
    Refresh();
    Upload(0);
    Upload(1 + mode);
}

void KeyboardLightingPage::ChooseEffect(int mode, skin::SkinButton* element) {
    QMenu* menu = effectMenu_.data();
    if (!menu) return;
    Services().ShowSkinPopup(
        menu, PageSkin(), element,
        [this, mode](int effect) {
            // Mode and effect change together, and only for a valid choice; any other index leaves
            // both as they were.
            if (effect < 0 || effect >= keyboard::kEffectCount) return;
            Profile().header[5] = static_cast<std::uint8_t>(mode);
            SetModeEffect(Profile(), mode, effect);
            Refresh();
            Upload(0);
            Upload(1 + mode);
        },
        false);
}

// Choosing a colour for another mode first makes that mode current, and this stays so even if the
// dialog is cancelled. The dialog settings are read after the switch. The mode's own part is sent
// once the dialog has closed, so it includes an accepted edit.
void KeyboardLightingPage::ChooseModeColour(int mode) {
    const bool modeChanged = mode != CurrentMode();
    if (modeChanged) {
        Profile().header[5] = static_cast<std::uint8_t>(mode);
        Refresh();
        Upload(0);
    }
    ColourDialogSettings settings = keyboard_.DialogSettings(mode);
    if (Services().ChooseColour(settings) == 1) keyboard_.ApplyLightingEdit(&settings);
    if (modeChanged) Upload(1 + mode);
    Refresh();
}

void KeyboardLightingPage::SetSpeed(int speed) {
    EffectRecord(Profile(), CurrentMode()).speed = static_cast<std::uint8_t>(speed);
    Refresh();
    Upload(0);
}

void KeyboardLightingPage::SetBrightness(int brightness) {
    EffectRecord(Profile(), CurrentMode()).brightness = static_cast<std::uint8_t>(brightness);
    Refresh();
    Upload(0);
}

void KeyboardLightingPage::SelectCustomColour(int index) {
    const int mode = CurrentMode();
    // The ninth colour only switches the selected keys off.
    std::int32_t colour = 0;
    // The last index skips this block, so the mode's selected colour is kept while the selected
    // keys get 0.
    if (index < profiles::KeyboardProfile::kCustomColourCount - 1) {
        Profile().selectedColour[static_cast<std::size_t>(mode)] = index;
        colour = SelectedColour(Profile(), mode);
    }
    const bool changed = ColourSelectedKeys(colour);
    Refresh();
    if (changed) Upload(1 + mode);
}

// The channel picks one byte of the colour and the other two stay. Channel 1 with value 0x80 turns
// 0x112233 into 0x110033 | 0x8000 = 0x118033. The reference writes straight into the profile, so
// the new colour is stored even when no key is selected.
void KeyboardLightingPage::SetColourComponent(int channel, int value) {
    const int mode = CurrentMode();
    std::int32_t& colour = SelectedColour(Profile(), mode);
    const int shift = 8 * channel;
    colour = (colour & ~(0xFF << shift)) | ((value & 0xFF) << shift);
    const bool changed = ColourSelectedKeys(colour);
    Refresh();
    if (changed) Upload(1 + mode);
}

// Takes a colour only while the current mode uses the customise effect. The mask keeps the three
// colour bytes. It redraws just the colour controls and schedules the upload instead of sending it
// at once.
void KeyboardLightingPage::OnPanelColour(std::uint32_t colour) {
    const int mode = CurrentMode();
    if (ModeEffect(Profile(), mode) != keyboard::kCustomiseEffect) return;
    SelectedColour(Profile(), mode) = static_cast<std::int32_t>(colour & 0xFFFFFFu);
    const bool changed = ColourSelectedKeys(static_cast<std::int32_t>(colour & 0xFFFFFFu));
    if (skin::SkinPage* page = PageSkin()) {
        RefreshColourControls(*page, false);
        page->Present();
    }
    if (changed) keyboard_.ScheduleUpload(1 + mode);
}

// Moves the track bar only; the profile is not changed here. Channels outside 0..2 are ignored.
void KeyboardLightingPage::OnPanelEdit(int channel, int value) {
    if (skin::SkinPage* page = PageSkin(); page && channel >= 0 && channel < 3)
        page->SetTrackPosition(kTrackBars[static_cast<std::size_t>(channel)], value);
}

void KeyboardLightingPage::OnKeyClick(skin::SkinPage* layout, skin::SkinButton* element) {
    // A band selection (no element) has already marked its keys.
    const int key = LightingLayouts::KeyIndex(element);
    const int mode = CurrentMode();
    if (key < 0 || !layout || ModeEffect(Profile(), mode) != keyboard::kCustomiseEffect) return;
    // With Ctrl a click only adds the key to the selection or takes it out; no colour changes and
    // nothing is sent.
    if (CtrlHeld()) {
        layout->SetElementChecked(element->name, !element->checked);
        return;
    }
    layouts_.Deselect();
    // A plain click toggles the key: a lit one goes to 0, a dark one takes the mode's selected
    // colour.
    const std::int32_t colour =
        keyboard_.KeyColour(mode, key, true) != 0 ? 0 : SelectedColour(Profile(), mode);
    keyboard_.SetKeyColour(mode, key, colour);
    Upload(1 + mode);
}

// Returns whether ColourKeys reports a change; callers upload only then.
bool KeyboardLightingPage::ColourSelectedKeys(std::int32_t colour) {
    const std::vector<int> keys = layouts_.SelectedKeys();
    return ColourKeys(keyboard_, CurrentMode(), keys, colour);
}

// UploadLive is not entered twice: an edit that arrives while it is still running is handed to
// ScheduleUpload. The flag must be cleared afterwards, or every later edit would only be
// scheduled.
void KeyboardLightingPage::Upload(int what) {
    if (uploading_) {
        keyboard_.ScheduleUpload(what);
        return;
    }
    uploading_ = true;
    keyboard_.UploadLive(what, false, false);
    uploading_ = false;
}

}  // namespace vt
