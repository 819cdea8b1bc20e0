/*
 * Builds the lighting page and keeps what it shows in step with the keyboard's current profile.
 * Build creates the page skin, hands it to the keyboard, adds the colour controls and sets up the
 * keyboard pictures; the texts come afterwards from ApplyLanguage, which ends in Refresh. Refresh
 * reads its values from the profile and switches per-key colouring on or off with the current
 * mode's effect. Key colours are drawn separately by DrawKeyColours, from what the keyboard object
 * holds. The page skin is looked up through the keyboard on each use and may be null.
 */
#include "ui/pages/keyboard/lighting_page.h"

#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include "device/keyboard/keyboard_device.h"
#include "skin/center_edit.h"
#include "ui/controls/runtime_controls.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/keyboard/lighting_edits.h"
#include "ui/pages/view/page_services.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {
namespace {

using namespace lighting;

constexpr skin::Colour kWhite = 0xFFFFFF;
// Radio groups of the page.
constexpr int kModeGroup = 1;
constexpr int kSpeedGroup = 2;
constexpr int kBrightnessGroup = 3;
constexpr int kCustomColourGroup = 4;
constexpr std::size_t kSelectableColours = 8;

// Mode 0 gives "GAME A", mode 4 "GAME E".
QString ModeLetterCaption(int mode) {
    return QStringLiteral("GAME %1").arg(QChar(u'A' + mode));
}

}  // namespace

KeyboardLightingPage::KeyboardLightingPage(KeyboardDevice& keyboard) : keyboard_(keyboard) {}

KeyboardLightingPage::~KeyboardLightingPage() = default;

ColourPanelGroup* KeyboardLightingPage::ColourControls() const {
    return colourPanel_.data();
}

skin::SkinPage* KeyboardLightingPage::PageSkin() const {
    // The qualified name is needed, since plain PageSkin would find this member and not the free
    // function.
    return vt::PageSkin(keyboard_, 2);
}

profiles::KeyboardProfile& KeyboardLightingPage::Profile() {
    return keyboard_.CurrentRecord();
}

int KeyboardLightingPage::CurrentMode() {
    return Profile().CurrentMode();
}

bool KeyboardLightingPage::Build(const QString& skinsFolder, QWidget* owner, int left, int top) {
    // The layout skins sit on the surface of the previous page, so they go before SetPage puts a
    // new page in its place.
    layouts_.Clear();
    customiseShown_ = false;
    RuntimeControls* controls = Services().Controls();
    if (controls) {
        // A QPointer becomes null when its object is destroyed, so a rebuild passes on either the
        // living menu or null. The colour panel below is handled the same way.
        QMenu* menu = effectMenu_.data();
        if (!controls->CreatePopupMenu(menu, nullptr)) return false;
        effectMenu_ = menu;
    }
    std::unique_ptr<skin::SkinPage> created = skin::CreateSkinPage(
        skinsFolder, QString::fromUtf8(kPageSkinFile.data(), kPageSkinFile.size()), owner,
        [this](skin::SkinPage*, skin::SkinButton* element) { OnPageClick(element); }, left, top);
    if (!created) return false;
    // Taken before the move: ownership goes to the device page, but the skin object stays at the
    // same address and is used to the end of Build.
    skin::SkinPage& page = *created;
    keyboard_.SetPage(2, std::make_unique<SkinDevicePage>(std::move(created)));

    // The colour controls live on the page's surface, so they are placed in page pixels and go
    // with the page when it is hidden or rebuilt.
    if (controls) {
        ColourPanelGroup* group = colourPanel_.data();
        if (!controls->CreateColourPanel(
                group, [this](std::uint32_t colour) { OnPanelColour(colour); }, page.Surface(),
                [this](int channel, int value) { OnPanelEdit(channel, value); }))
            return false;
        colourPanel_ = group;
    }

    // This element only marks a place: its top left corner becomes the origin of the layout skins,
    // then it is hidden.
    if (const skin::SkinButton* position = page.FindElement(kKeyboardPosition)) {
        layouts_.Build(skinsFolder, page.Surface(), position->fullRect.left, position->fullRect.top,
                       [this](skin::SkinPage* layout, skin::SkinButton* element) {
                           OnKeyClick(layout, element);
                       });
        page.SetElementVisible(kKeyboardPosition, false);
    }

    page.MakeToggleGroup(kModes, kModeGroup);
    for (std::string_view name : kModeColours) page.MakeColourSwatch(name, false);
    page.MakeToggleGroup(kSpeeds, kSpeedGroup);
    page.MakeToggleGroup(kBrightnesses, kBrightnessGroup);
    page.MakeToggleGroup(std::span(kCustomColours).first(kSelectableColours), kCustomColourGroup);
    // The custom colours are swatches that keep their radio group: the page checks the chosen one.
    for (std::string_view name : kCustomColours) page.MakeColourSwatch(name, false);
    for (std::string_view name : kTrackBars) page.MakeTrackBar(name, 0, 255, 0, false, true, false);
    if (effectMenu_) {
        // A reused menu still has its old entries, which would otherwise be doubled. Each action
        // carries its effect number as data, by which ApplyLanguage finds its text.
        effectMenu_->clear();
        for (int effect = 0; effect < keyboard::kEffectCount; ++effect)
            effectMenu_->addAction(QString())->setData(effect);
    }
    StyleCaptions(page);
    // Has to follow SetPage, because the page is looked up through the keyboard. Its Refresh also
    // sets the keys' enabled state, which the layout skin built next takes over.
    ApplyLanguage();
    layouts_.SetCurrent(keyboard_.InfoValid() ? keyboard_.Information().Layout() : 0);
    return true;
}

// Sets the styles once and leaves most texts empty for ApplyLanguage and Refresh to fill; only the
// mode captions and the R, G, B letters get their final text here.
void KeyboardLightingPage::StyleCaptions(skin::SkinPage& page) {
    for (std::string_view name : kSectionCaptions)
        page.SetElementCaption(name, QString(), -1, 10, kWhite, skin::kBold, true, false, false);
    for (int mode = 0; mode < keyboard::kModeCount; ++mode) {
        const auto m = static_cast<std::size_t>(mode);
        page.SetElementCaption(kModeCaptions[m], ModeLetterCaption(mode), -1, 10, kWhite,
                               skin::kBold, true, false, false);
        page.SetElementCaption(kModeEffectCaptions[m], QString(), -1, 9, kWhite, 0, true, false,
                               false);
        // The selectors are not labels, unlike the captions around them, so they keep taking
        // clicks.
        page.SetElementCaption(kModeEffectSelectors[m], QString(), -1, 9, kWhite, 0, false, false,
                               false);
    }
    for (std::string_view name : kSpeedCaptions)
        page.SetElementCaption(name, QString(), -1, 9, kWhite, 0, true, false, false);
    for (std::string_view name : kBrightnessCaptions)
        page.SetElementCaption(name, QString(), -1, 9, kWhite, 0, true, false, false);
    for (std::size_t i = 0; i < kTrackBarCaptions.size(); ++i)
        page.SetElementCaption(kTrackBarCaptions[i], QString(QChar(u"RGB"[i])), -1, 10, kWhite,
                               skin::kBold, true, false, false);
}

void KeyboardLightingPage::ApplyLanguage() {
    if (effectMenu_) {
        const QList<QAction*> actions = effectMenu_->actions();
        for (QAction* action : actions) {
            const int effect = action->data().toInt();
            if (effect >= 0 && effect < keyboard::kEffectCount)
                action->setText(LangText(kEffectRows[static_cast<std::size_t>(effect)]));
        }
    }
    skin::SkinPage* page = PageSkin();
    if (!page) return;
    for (std::size_t i = 0; i < kSectionCaptions.size(); ++i)
        page->SetElementText(kSectionCaptions[i], LangText(kSectionRows[i]));
    for (std::size_t i = 0; i < kSpeedCaptions.size(); ++i)
        page->SetElementText(kSpeedCaptions[i], LangText(kSpeedRows[i]));
    for (std::size_t i = 0; i < kBrightnessCaptions.size(); ++i)
        page->SetElementText(kBrightnessCaptions[i], LangText(kBrightnessRows[i]));
    // The effect names beside the modes are set in Refresh, so a language change needs it too.
    Refresh();
}

void KeyboardLightingPage::Show() {
    skin::SkinPage* page = PageSkin();
    if (!page) return;
    if (ColourPanelGroup* group = colourPanel_.data()) {
        for (std::size_t c = 0; c < kEdits.size(); ++c)
            Services().PlaceControlOnElement(page, kEdits[c], group->Edit(static_cast<int>(c)),
                                             false, skin::kNoColour, skin::kNoColour);
        Services().PlaceControlOnElement(page, kColourPanel, group->Panel(), false, skin::kNoColour,
                                         skin::kNoColour);
        Services().PlaceControlOnElement(page, kColourPanelTrackBar, group->TrackBar(), false,
                                         skin::kNoColour, skin::kNoColour);
    }
    Refresh();
    // Setting the same layout again shows its skin and raises it. The colours come last, because
    // they are drawn on whichever skin is current by then.
    layouts_.SetCurrent(layouts_.Current());
    DrawKeyColours();
}

void KeyboardLightingPage::Refresh() {
    skin::SkinPage* page = PageSkin();
    if (!page) return;
    const profiles::KeyboardProfile& profile = Profile();
    const int current = profile.CurrentMode();
    for (int mode = 0; mode < keyboard::kModeCount; ++mode) {
        const auto m = static_cast<std::size_t>(mode);
        const int effect = ModeEffect(profile, mode);
        const keyboard::LightingRecord& record = EffectRecord(profile, mode);
        page->SetElementChecked(kModes[m], mode == current);
        const QString name = LangText(kEffectRows[static_cast<std::size_t>(effect)]);
        page->SetElementText(kModeEffectSelectors[m], name);
        page->SetElementText(kModeEffectCaptions[m], name);
        if (record.random)
            page->SetSwatchRainbow(kModeColours[m], true);
        else
            page->SetElementColour(kModeColours[m], static_cast<skin::Colour>(record.Colour()), -1,
                                   false);
    }

    const int effect = ModeEffect(profile, current);
    const keyboard::LightingRecord& record = EffectRecord(profile, current);
    // A stored speed above 2 counts as 2, the slowest, and a brightness above 3 as 3, so the
    // tables are not overrun.
    page->SetElementChecked(kSpeeds[std::min<std::size_t>(record.speed, 2)], true);
    page->SetElementEnabled(kSpeeds, SpeedOffered(effect, record.random != 0));
    page->SetElementChecked(kBrightnesses[std::min<std::size_t>(record.brightness, 3)], true);

    const bool customise = effect == keyboard::kCustomiseEffect;
    const auto& colours = profile.customColours[static_cast<std::size_t>(current)];
    // The mask drops the top byte of the stored 32-bit value. All nine swatches get a colour, but
    // only the first eight can be checked.
    for (std::size_t i = 0; i < kCustomColours.size(); ++i)
        page->SetElementColour(kCustomColours[i], static_cast<skin::Colour>(colours[i]) & 0xFFFFFFu,
                               -1, false);
    const auto selected = static_cast<std::size_t>(SelectedColourIndex(profile, current));
    for (std::size_t i = 0; i < kSelectableColours; ++i)
        page->SetElementChecked(kCustomColours[i], i == selected);
    page->SetElementEnabled(kCustomColours, customise);
    page->SetElementEnabled(kTrackBars, customise);
    RefreshColourControls(*page, true);

    layouts_.SetKeysEnabled(customise);
    if (!customise) {
        layouts_.Deselect();
        // Flags are cleared only on the step away from per-key colouring; customiseShown_ keeps
        // later refreshes in other effects from clearing them again.
        if (customiseShown_) keyboard_.SetIndicatorFlags(0);
    }
    customiseShown_ = customise;
    page->Present();
}

void KeyboardLightingPage::RefreshColourControls(skin::SkinPage& page, bool panel) {
    const int mode = CurrentMode();
    // Red is the lowest byte: 0xFF8040 puts the bars at 64, 128 and 255.
    const auto colour = static_cast<std::uint32_t>(SelectedColour(Profile(), mode)) & 0xFFFFFFu;
    for (std::size_t c = 0; c < kTrackBars.size(); ++c)
        page.SetTrackPosition(kTrackBars[c], static_cast<int>((colour >> (8 * c)) & 0xFF));
    page.SetElementColour(
        kCustomColours[static_cast<std::size_t>(SelectedColourIndex(Profile(), mode))], colour, -1,
        false);
    ColourPanelGroup* group = colourPanel_.data();
    // Without run-time controls the track bars and the swatch above are still brought up to date.
    if (!group) return;
    if (panel) group->SetColour(colour);
    const bool customise = ModeEffect(Profile(), mode) == keyboard::kCustomiseEffect;
    group->Panel()->setEnabled(customise);
    group->TrackBar()->setEnabled(customise);
    for (int c = 0; c < 3; ++c) group->Edit(c)->setEnabled(customise);
}

// The brightness comes from the record of the current mode's effect, so it can change with the
// mode or the effect.
void KeyboardLightingPage::DrawKeyColours(bool keys) {
    layouts_.DrawColours(keyboard_, EffectRecord(Profile(), CurrentMode()).brightness, keys);
}

void KeyboardLightingPage::DeselectKeys() {
    layouts_.Deselect();
}

void KeyboardLightingPage::SetLayout(int layout) {
    // A skin built here starts without the live colours, so they are drawn at once.
    layouts_.SetCurrent(layout);
    DrawKeyColours();
}

// True only while the page and its keyboard picture are on display and the user is not busy: no
// popup menu open, no skin event being handled and the left button up, so no drag is under way.
// The answer holds just for the moment of the call.
bool KeyboardLightingPage::LiveRefreshAllowed() {
    return keyboard_.ShownPage() == 2 && PageSkin() && layouts_.CurrentSkin() &&
           Services().MainWindowInFront() && !Services().IsPopupMenuOpen() &&
           !skin::IsDispatchingSkinEvent() &&
           (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0;
}

}  // namespace vt
