/*
 * Runs a modal, frameless dialog drawn by a skin page. Run builds the page, copies the caller's
 * options into copy_, fills in the captions and states, and blocks in exec(). Meanwhile the page
 * reports clicks to SkinClick, which edits copy_ or ends the dialog through done(). Run then drops
 * the page and writes copy_ back only if the dialog was accepted, so skin_ is set only while Run
 * is at work.
 */
#include "ui/pages/keyboard/game_mode_window.h"

#include <array>
#include <string_view>

#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
// The colour of the mask bitmap's pixels that lie outside the window.
constexpr skin::Colour kMaskKey = 0xFFFFFF;
// Room the drawn radio and check boxes take at the left of their elements.
constexpr int kBoxWidth = 32;

constexpr std::uint8_t kNoAltTab = 0x02;
constexpr std::uint8_t kNoAltF4 = 0x04;
constexpr std::uint8_t kExchangeKeys = 0x40;

constexpr std::array<std::string_view, 2> kModeRadios = {"Keyboard Mode Std", "Keyboard Mode Game"};
constexpr std::array<std::string_view, 4> kOptionChecks = {
    "Option Disable Alt + Tab", "Option Disable Alt + F4", "Option Disable Win Key",
    "Option Exchange wasd"};

// Text of a radio or check element, to the right of its box.
void SetOptionCaption(skin::SkinPage& page, std::string_view name, const QString& text) {
    // Works on a copy of the element's rectangle, so only the text moves and the element keeps its
    // place: an element from 100 to 300 gets its text from 132 to 300. A skin without the element
    // simply shows no caption.
    const skin::SkinButton* e = page.FindElement(name);
    if (e == nullptr) return;
    skin::Rect textRect = e->main.rect;
    textRect.left += kBoxWidth;
    page.SetElementCaption(name, text, -1, 11, kWhite, skin::kBold, false, false, false, textRect);
}

}  // namespace

GameModeWindow::GameModeWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
}

GameModeWindow::~GameModeWindow() = default;

// Blocks until the window is closed. The order matters: copy_ must be filled before ShowOptions
// reads it, and the page must exist before any caption is set.
int GameModeWindow::Run(const QString& skinsFolder, GameModeOptions& options, bool zqsd,
                        const QRect& over) {
    // Destroys a previous page before the new one is built; the assignment alone would build the
    // new page while the old one still existed.
    skin_.reset();
    skin_ = skin::CreateSkinPage(
        skinsFolder, QStringLiteral("HVK205/skin_pop_option.ini"), this,
        [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); }, 0, 0);
    if (!skin_) return 2;
    copy_ = options;
    resize(skin_->PageBitmap().size());
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to pass the outer
    // edge: a left of 100 and a width of 800 give right() = 899 and pass 900.
    skin_->PlaceWindow(over.left(), over.top(), over.right() + 1, over.bottom() + 1, true,
                       kMaskKey);

    const auto bold = skin::kBold;
    skin_->SetElementCaption("TITLE String", LangText(300), -1, 20, kAccent, bold, true, false,
                             false);
    skin_->SetElementCaption("BUTTON_OK", LangText(80), 0, 10, kWhite, bold, false, false, false);
    skin_->SetElementCaption("BUTTON_CANCEL", LangText(82), 0, 10, kWhite, bold, false, false,
                             false);
    skin_->SetElementCaption("Caption Keyboard Mode", LangText(146), -1, 12, kWhite, bold, true,
                             false, false);
    skin_->MakeToggleGroup(kModeRadios, 0);
    skin_->MakeToggleGroup(kOptionChecks, -1);
    SetOptionCaption(*skin_, "Keyboard Mode Std", LangText(147));
    SetOptionCaption(*skin_, "Keyboard Mode Game", LangText(148));
    SetOptionCaption(*skin_, "Option Disable Alt + Tab", LangText(301));
    SetOptionCaption(*skin_, "Option Disable Alt + F4", LangText(302));
    SetOptionCaption(*skin_, "Option Disable Win Key", LangText(149));
    SetOptionCaption(*skin_, "Option Exchange wasd", LangText(zqsd ? 328 : 150));
    ShowOptions();
    skin_->Present(true);

    const int result = exec();
    // The page is released on OK and cancel alike, which makes Skin() null again. copy_ is a
    // separate member and is still valid below.
    skin_.reset();
    // Escape rejects a QDialog as well, so it ends here like the cancel button.
    if (result != QDialog::Accepted) return 2;
    options = copy_;
    return 1;
}

// Needs a built page, as skin_ is not checked here; Run calls it after its own check. Exactly one
// radio is checked, since every non-zero rollover maps to index 1.
void GameModeWindow::ShowOptions() {
    skin_->SetElementChecked(kModeRadios[copy_.rollover != 0 ? 1 : 0], true);
    skin_->SetElementChecked("Option Disable Alt + Tab", (copy_.options & kNoAltTab) != 0);
    skin_->SetElementChecked("Option Disable Alt + F4", (copy_.options & kNoAltF4) != 0);
    skin_->SetElementChecked("Option Disable Win Key", copy_.winLock != 0);
    skin_->SetElementChecked("Option Exchange wasd", (copy_.options & kExchangeKeys) != 0);
}

void GameModeWindow::SkinClick(skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    // The bit follows the element's checked state and the other bits stay: with 0x44, checking Alt
    // + Tab gives 0x46 and unchecking it gives 0x44 again.
    const auto setBit = [&](std::uint8_t bit) {
        if (element->checked)
            copy_.options |= bit;
        else
            copy_.options &= static_cast<std::uint8_t>(~bit);
    };
    if (name == "BUTTON_OK") {
        // done() only ends the exec() loop. The page is not destroyed here because this handler is
        // called from it; Run does that after exec() has returned.
        done(QDialog::Accepted);
    } else if (name == "BUTTON_CANCEL" || name == "BUTTON_EXIT") {
        done(QDialog::Rejected);
    } else if (name == "Keyboard Mode Std") {
        copy_.rollover = 0;
    } else if (name == "Keyboard Mode Game") {
        // Keeps a non-zero rollover as it is and writes 1 only when coming from the standard mode.
        if (copy_.rollover == 0) copy_.rollover = 1;
    } else if (name == "Option Disable Alt + Tab") {
        setBit(kNoAltTab);
    } else if (name == "Option Disable Alt + F4") {
        setBit(kNoAltF4);
    } else if (name == "Option Disable Win Key") {
        copy_.winLock = element->checked ? 1 : 0;
    } else if (name == "Option Exchange wasd") {
        setBit(kExchangeKeys);
    }
}

}  // namespace vt
