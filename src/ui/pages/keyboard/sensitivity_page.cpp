/*
 * Shows the polling interval, key repeat delay and repeat rate of the keyboard's current record on
 * a skin page and writes clicks back into that record. Build makes the page and hands it to the
 * keyboard, so later methods fetch it again through Page. Refresh carries the record to the
 * elements; Click carries an element to the record and passes the value on, polling by a live
 * upload, delay and rate through the Windows setters. Delay and rate are clamped on the way to the
 * screen, so a bad stored value still shows as a valid choice.
 */
#include "ui/pages/keyboard/sensitivity_page.h"

#include <QLineEdit>
#include <algorithm>
#include <array>
#include <string_view>

#include "device/keyboard/keyboard_device.h"
#include "ui/controls/runtime_controls.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/keyboard/keyboard_layout.h"
#include "ui/pages/keyboard/page_caption.h"
#include "ui/pages/view/page_services.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {

namespace {

using keyboard_page::CaptionStyle;
using keyboard_page::kWhite;
using keyboard_page::SetCaption;

constexpr int kPageIndex = 1;
// Place in the record's header of the polling interval, stored in ms and not as a slider position.
constexpr std::size_t kPollingByte = 3;
constexpr int kPollingMaximum = 200;
constexpr int kRateMaximum = 31;
constexpr int kDelayMaximum = 3;
constexpr int kRepeatTestLength = 255;
// The place in this list is the stored delay value 0..3: Refresh indexes the list with the delay
// and Click takes the found index as the delay, so the order must stay.
constexpr std::array<std::string_view, 4> kDelayButtons = {"REPEAT Delay1", "REPEAT Delay2",
                                                           "REPEAT Delay4", "REPEAT Delay8"};

constexpr CaptionStyle kTitle{-1, 13, kWhite, true, false};
constexpr CaptionStyle kCentredTitle{0, 13, kWhite, true, false};
constexpr CaptionStyle kLow{-1, 10, kWhite, true, false};
constexpr CaptionStyle kHigh{1, 10, kWhite, true, false};
constexpr CaptionStyle kNote{-1, 10, kWhite, true, true};

}  // namespace

// The zones are 0..39, 40..75, 76..150 and everything above, so position 100 gives 2 ms.
int PollingIntervalFromSlider(int position) {
    if (position <= 39) return 8;
    if (position <= 75) return 4;
    if (position <= 150) return 2;
    return 1;
}

// Each position lies inside the zone PollingIntervalFromSlider gives the same interval (26, 52,
// 101 and 200), so converting there and back keeps 8, 4, 2 and 1. When a zone bound moves, these
// positions must still fall inside their zones.
int SliderFromPollingInterval(int interval) {
    switch (interval) {
        case 1:
            return 200;
        case 2:
            return 101;
        case 4:
            return 52;
        default:
            return 26;
    }
}

// A delay of 2 gives 250 x 3 = 750 ms; a stored 7 is held to 3 and gives 1000 ms.
QString RepeatDelayCaption(int repeatDelay) {
    const int ms = 250 * (std::clamp(repeatDelay, 0, kDelayMaximum) + 1);
    return LangText(132) + QStringLiteral(" ... %1 ms").arg(ms);
}

KeyboardSensitivityPage::KeyboardSensitivityPage(KeyboardDevice& keyboard) : keyboard_(keyboard) {}

skin::SkinPage* KeyboardSensitivityPage::Page() const {
    return PageSkin(keyboard_, kPageIndex);
}

bool KeyboardSensitivityPage::CreateControls(QWidget* owner) {
    RuntimeControls* controls = Services().Controls();
    // The member is a QPointer, so a plain pointer carries the edit in and out; the member changes
    // only on success.
    QLineEdit* edit = repeatTest_;
    if (controls == nullptr ||
        !controls->CreateEdit(edit, false, owner, {}, {}, kRepeatTestLength, false))
        return false;
    repeatTest_ = edit;
    return true;
}

bool KeyboardSensitivityPage::Build(const QString& skinsFolder, QWidget* owner, int left, int top) {
    skinsFolder_ = skinsFolder;
    auto page = skin::CreateSkinPage(
        skinsFolder, QStringLiteral("HVK205/skin_sensitivity.ini"), owner,
        [this](skin::SkinPage*, skin::SkinButton* e) { Click(e); }, left, top);
    if (!page) return false;
    page->SetElementVisible("Image Area", false);
    page->MakeTrackBar("POLLING RATE", 0, kPollingMaximum, 0, false, true, false);
    page->MakeToggleGroup(kDelayButtons, 0);
    page->MakeTrackBar("REPEAT RATE", 0, kRateMaximum, 0, false, true, false);
    if (auto* surface = page->Surface()) surface->hide();
    // The elements are set up before this line because the move leaves the local page empty. The
    // click handler holds this object, which must therefore outlive the page.
    keyboard_.SetPage(kPageIndex, std::make_unique<SkinDevicePage>(std::move(page)));
    return true;
}

void KeyboardSensitivityPage::Show() {
    // The QPointer is null before CreateControls has succeeded and again once Qt has deleted the
    // edit with its owner.
    if (!repeatTest_) return;
    repeatTest_->clear();
    Services().PlaceControlOnElement(Page(), "REPEAT TEST", repeatTest_, false, skin::kNoColour,
                                     skin::kNoColour);
}

void KeyboardSensitivityPage::Refresh() {
    skin::SkinPage* page = Page();
    if (page == nullptr) return;
    const auto& profile = keyboard_.CurrentRecord();
    page->SetTrackPosition("POLLING RATE", SliderFromPollingInterval(profile.header[kPollingByte]));
    page->SetTrackPosition("REPEAT RATE", std::clamp(profile.repeatRate, 0, kRateMaximum));
    // The clamp protects the index into the four buttons: a stored 9 becomes 3 and checks the last
    // one. The record itself is left as it was.
    const int delay = std::clamp(profile.repeatDelay, 0, kDelayMaximum);
    page->SetElementChecked(kDelayButtons[static_cast<std::size_t>(delay)], true);
    ShowDelayCaption();
}

void KeyboardSensitivityPage::ShowDelayCaption() {
    SetCaption(Page(), "REPEAT Delay str",
               RepeatDelayCaption(keyboard_.CurrentRecord().repeatDelay), kTitle);
}

void KeyboardSensitivityPage::ApplyLanguage() {
    skin::SkinPage* page = Page();
    // Without a page no caption is set, so a page built later needs another call to get its texts.
    if (page == nullptr) return;
    SetCaption(page, "POLLING RATE str", LangText(93), kCentredTitle);
    SetCaption(page, "REPEAT RATE str", LangText(133), kTitle);
    SetCaption(page, "REPEAT RATE Low str", LangText(136), kLow);
    SetCaption(page, "REPEAT RATE High str", LangText(137), kHigh);
    SetCaption(page, "REPEAT TEST str", LangText(134), kTitle);
    SetCaption(page, "REPEAT TEST script str", LangText(135), kNote);
    ShowDelayCaption();
}

void KeyboardSensitivityPage::SetLayout(int layout) {
    keyboard_page::ShowLayoutPictures(Page(), skinsFolder_, QStringLiteral("sens_img"), layout);
}

void KeyboardSensitivityPage::Click(skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    auto& profile = keyboard_.CurrentRecord();
    if (name == "POLLING RATE") {
        // The handle snaps to the position that stands for its zone: dropped at 60 it means 4 ms
        // and moves to 52.
        const int interval = PollingIntervalFromSlider(element->trackPosition);
        if (skin::SkinPage* page = Page())
            page->SetTrackPosition(name, SliderFromPollingInterval(interval));
        // Moving within the same zone changes no setting, so the upload is skipped; the snap above
        // has already put the handle back.
        if (profile.header[kPollingByte] == interval) return;
        profile.header[kPollingByte] = static_cast<std::uint8_t>(interval);
        keyboard_.UploadLive(0, false, false);
    } else if (const int delay = skin::IndexOfName(name, kDelayButtons); delay >= 0) {
        profile.repeatDelay = delay;
        keyboard_.SetWindowsDelay(delay, false);
        ShowDelayCaption();
    } else if (name == "REPEAT RATE") {
        profile.repeatRate = std::clamp(element->trackPosition, 0, kRateMaximum);
        keyboard_.SetWindowsRate(profile.repeatRate, false);
    }
}

}  // namespace vt
