/*
 * Shows the current profile's header bytes and the functions of five keys on a skin page, and
 * writes the user's changes back. Build hands the page to the keyboard object, and the other
 * methods fetch it again through Page() instead of keeping a pointer. Click changes the header in
 * place or opens a window. Header edits end in HeaderEdited, which redraws from the header and
 * then calls UploadLive. Captions depend on both the language and layout_, so ApplyLanguage and
 * SetLayout each set the exchange option's text again.
 */
#include "ui/pages/keyboard/button_page.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <string_view>

#include "device/keyboard/keyboard_device.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/keyboard/game_mode_options.h"
#include "ui/pages/keyboard/key_caption.h"
#include "ui/pages/keyboard/keyboard_layout.h"
#include "ui/pages/keyboard/page_caption.h"
#include "ui/pages/view/page_services.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {

namespace {

using keyboard_page::CaptionStyle;
using keyboard_page::kLightGrey;
using keyboard_page::kWhite;
using keyboard_page::SetCaption;
using keyboard_page::SetCheckCaption;

constexpr int kPageIndex = 0;
constexpr int kKeyCount = 5;
constexpr std::array<std::string_view, kKeyCount> kKeyButtons = {"Btn1", "Btn2", "Btn3", "Btn4",
                                                                 "Btn5"};
// The order carries meaning: a radio's position is the value Click stores in the rollover byte, 0
// for the first and 1 for the second.
constexpr std::array<std::string_view, 2> kRolloverRadios = {"Std Keyboard", "Bmp Keyboard"};
constexpr std::array<std::string_view, 2> kOptionChecks = {"Keyboard Option Win Lock",
                                                           "Keyboard Option WASD Change"};
// Room the key's "M1".."M5" tag takes at the left of its button.
constexpr int kKeyTagWidth = 56;

// Header bytes and the bits of byte 1 the page shows.
constexpr std::size_t kWinLockByte = 0;
constexpr std::size_t kOptionsByte = 1;
constexpr std::size_t kRolloverByte = 2;
// These are separate bits of one byte and may be combined: 0x42 means the exchange option together
// with the Alt+Tab lock.
constexpr std::uint8_t kNoShiftTab = 0x01;
constexpr std::uint8_t kNoAltTab = 0x02;
constexpr std::uint8_t kNoAltF4 = 0x04;
constexpr std::uint8_t kExchangeKeys = 0x40;

constexpr CaptionStyle kButtonText{0, 13, kWhite, false, false};
constexpr CaptionStyle kResetText{0, 11, kWhite, false, false};
constexpr CaptionStyle kKeyText{-1, 12, kWhite, false, false};
constexpr CaptionStyle kHeading{-1, 12, kWhite, true, false};
constexpr CaptionStyle kOptionText{-1, 11, kWhite, true, true};
constexpr CaptionStyle kNote{-1, 9, kWhite, true, true};
constexpr CaptionStyle kModeState{-1, 10, kLightGrey, true, false};
constexpr CaptionStyle kLockState{-1, 9, kLightGrey, true, true};

}  // namespace

KeyboardButtonPage::KeyboardButtonPage(KeyboardDevice& keyboard) : keyboard_(keyboard) {}

KeyboardButtonPage::~KeyboardButtonPage() = default;

skin::SkinPage* KeyboardButtonPage::Page() const {
    return PageSkin(keyboard_, kPageIndex);
}

bool KeyboardButtonPage::Build(const QString& skinsFolder, QWidget* owner, int left, int top) {
    skinsFolder_ = skinsFolder;
    auto page = skin::CreateSkinPage(
        skinsFolder, QStringLiteral("HVK205/skin_button.ini"), owner,
        [this](skin::SkinPage* p, skin::SkinButton* e) { Click(p, e); }, left, top);
    // On failure nothing has been handed to the keyboard yet, so its page slot stays as it was.
    if (!page) return false;
    page->SetElementVisible("Image Area", false);
    page->MakeToggleGroup(kRolloverRadios, 0);
    page->MakeToggleGroup(kOptionChecks, -1);
    // Must come before the hand-over below: the move leaves page null, and from then on the page
    // belongs to the SkinDevicePage.
    if (auto* surface = page->Surface()) surface->hide();
    keyboard_.SetPage(kPageIndex, std::make_unique<SkinDevicePage>(std::move(page)));
    return true;
}

void KeyboardButtonPage::ApplyLanguage() {
    skin::SkinPage* page = Page();
    if (page == nullptr) return;
    SetCaption(page, "Macro Manager", LangText(92), kButtonText);
    SetCaption(page, "Game Mode", LangText(300), kButtonText);
    SetCaption(page, "RESET DEFAULT String", LangText(129), kNote);
    SetCaption(page, "RESET DEFAULT", LangText(128), kResetText);
    SetCaption(page, "Keyboard Mode Caption", LangText(146), kHeading);
    SetCaption(page, "Std Keyboard Caption", LangText(147), kOptionText);
    SetCaption(page, "Bmp Keyboard Caption", LangText(148), kOptionText);
    SetCheckCaption(page, "Keyboard Option Win Lock Caption", "Keyboard Option Win Lock",
                    LangText(149), kOptionText);
    SetCheckCaption(page, "Keyboard Option WASD Change Caption", "Keyboard Option WASD Change",
                    LangText(ExchangeRow()), kOptionText);
    // The mode and lock state captions are put together from language rows as well, so they have
    // to be rebuilt here.
    RefreshButtonPage();
    RefreshKeyCaptions(-1);
}

// The exchange option has its own text row for the French layout. The check caption and the lock
// state list both ask here, so they show the same wording.
int KeyboardButtonPage::ExchangeRow() const {
    return layout_ == keyboard_page::kFrenchLayout ? 328 : 150;
}

void KeyboardButtonPage::RefreshButtonPage() {
    skin::SkinPage* page = Page();
    if (page == nullptr) return;
    const auto& header = keyboard_.CurrentRecord().header;
    // Any nonzero value counts as the second mode, so the index below stays within the two radios
    // whatever the profile holds.
    const bool allKeys = header[kRolloverByte] != 0;
    const std::uint8_t options = header[kOptionsByte];
    page->SetElementChecked(kRolloverRadios[allKeys ? 1 : 0], true);
    page->SetElementChecked("Keyboard Option Win Lock", header[kWinLockByte] != 0);
    page->SetElementChecked("Keyboard Option WASD Change", (options & kExchangeKeys) != 0);
    SetCaption(page, "Keyboard Mode State Caption",
               LangText(146) + QStringLiteral(" : ") + LangText(allKeys ? 148 : 147), kModeState);

    // The list follows the order of these tests, not of the bits. With the win lock off and
    // options 0x42 it has two lines, row 150 (or 328) and then row 301. With nothing set the text
    // is empty, which replaces the lines of an earlier state.
    QStringList lines;
    if (header[kWinLockByte] != 0) lines << LangText(149);
    if (options & kExchangeKeys) lines << LangText(ExchangeRow());
    if (options & kNoAltF4) lines << LangText(302);
    if (options & kNoAltTab) lines << LangText(301);
    if (options & kNoShiftTab) lines << LangText(303);
    SetCaption(page, "GMode Lock State Caption", lines.join(QLatin1Char('\n')), kLockState);
}

// A key from 0 to 4 redraws that button alone; any other value, such as -1, redraws all five.
void KeyboardButtonPage::RefreshKeyCaptions(int key) {
    skin::SkinPage* page = Page();
    if (page == nullptr) return;
    for (int k = 0; k < kKeyCount; ++k) {
        if (key >= 0 && key < kKeyCount && k != key) continue;
        const KeyFunctionRecord* record = keyboard_.GetAssignment(k, -1);
        // A key without a record, or a button the skin lacks, is passed over and the remaining
        // keys are still drawn.
        if (record == nullptr) continue;
        const std::string_view name = kKeyButtons[static_cast<std::size_t>(k)];
        const skin::SkinButton* button = page->FindElement(name);
        if (button == nullptr) continue;
        // A copy, so only the text area is narrowed and the button keeps its own rectangle: with
        // left at 100 the text starts at 156, clear of the tag.
        skin::Rect textRect = button->main.rect;
        textRect.left += kKeyTagWidth;
        SetCaption(page, name, KeyAssignmentCaption(*record, keyboard_.GetLaunchPath(k, nullptr)),
                   kKeyText, textRect);
    }
}

void KeyboardButtonPage::SetLayout(int layout) {
    // Stored first, because ExchangeRow reads it for the check caption and again during the
    // refresh below.
    layout_ = layout;
    skin::SkinPage* page = Page();
    keyboard_page::ShowLayoutPictures(page, skinsFolder_, QStringLiteral("button_img"), layout);
    SetCheckCaption(page, "Keyboard Option WASD Change Caption", "Keyboard Option WASD Change",
                    LangText(ExchangeRow()), kOptionText);
    RefreshButtonPage();
}

void KeyboardButtonPage::Click(skin::SkinPage* page, skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    // Only the branches that open no window use this reference. A window can run its own event
    // loop, after which the current record may be another one, so EditGameMode fetches the header
    // itself.
    auto& header = keyboard_.CurrentRecord().header;
    if (const int key = skin::IndexOfName(name, kKeyButtons); key >= 0) {
        Services().ChooseKeyFunction(key, page, element);
        RefreshKeyCaptions(-1);
    } else if (name == "Macro Manager") {
        Services().OpenMacroManager();
        RefreshKeyCaptions(-1);
    } else if (name == "RESET DEFAULT") {
        ResetToDefault();
    } else if (name == "Game Mode") {
        EditGameMode();
    } else if (name == "Keyboard Option Win Lock") {
        // element->checked is taken as the state after the click, so it is stored as it stands and
        // not inverted.
        header[kWinLockByte] = element->checked ? 1 : 0;
        HeaderEdited();
    } else if (name == "Keyboard Option WASD Change") {
        // Only bit 0x40 changes, so the locks that share this byte survive: clearing it turns 0x43
        // into 0x03.
        if (element->checked)
            header[kOptionsByte] |= kExchangeKeys;
        else
            header[kOptionsByte] &= static_cast<std::uint8_t>(~kExchangeKeys);
        HeaderEdited();
    } else if (const int mode = skin::IndexOfName(name, kRolloverRadios); mode >= 0) {
        header[kRolloverByte] = static_cast<std::uint8_t>(mode);
        HeaderEdited();
    }
}

void KeyboardButtonPage::ResetToDefault() {
    // The warning on the first line, the question on the second.
    if (Services().MessageBox(QStringLiteral("skin_message.ini"), LangText(154), LangText(152),
                              LangText(153)) == 1)
        keyboard_.ResetToDefault();
}

void KeyboardButtonPage::EditGameMode() {
    auto& header = keyboard_.CurrentRecord().header;
    // The editor works on a copy of the three bytes, so leaving it with anything but 1 keeps the
    // profile unchanged.
    GameModeOptions options{header[kWinLockByte], header[kOptionsByte], header[kRolloverByte]};
    if (EditGameModeOptions(options, layout_ == keyboard_page::kFrenchLayout) != 1) return;
    // The page pumps messages: the current profile is looked up again.
    auto& current = keyboard_.CurrentRecord().header;
    // All three bytes are written before the single HeaderEdited call, so the edit causes one
    // redraw and one upload, with no half-changed header in between.
    current[kWinLockByte] = options.winLock;
    current[kOptionsByte] = options.options;
    current[kRolloverByte] = options.rollover;
    HeaderEdited();
}

// Call this after the header has been changed: the redraw reads the bytes back from the current
// record, so an earlier call would show the old state.
void KeyboardButtonPage::HeaderEdited() {
    RefreshButtonPage();
    keyboard_.UploadLive(0, false, false);
}

}  // namespace vt
