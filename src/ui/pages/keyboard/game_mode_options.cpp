/*
 * Edits the three game-mode header values on a private copy. EditGameModeOptions hands
 * ShowOptionPage two callbacks: Build writes the captions and shows the copy's values on the page,
 * and Click carries each changed radio or check box back into the copy. The caller's struct is
 * written in one assignment after the result 1, so it takes all of the edits or none.
 */
#include "ui/pages/keyboard/game_mode_options.h"

#include <array>
#include <string_view>

#include "skin/skin_dialog.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/view/page_services.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE

// Bits of GameModeOptions::options. The Windows-key lock has no bit here, since it is the separate
// winLock byte.
constexpr std::uint8_t kNoAltTab = 0x02;
constexpr std::uint8_t kNoAltF4 = 0x04;
constexpr std::uint8_t kExchangeKeys = 0x40;

constexpr std::array<std::string_view, 2> kModeRadios = {"Keyboard Mode Std", "Keyboard Mode Game"};
constexpr std::array<std::string_view, 4> kOptionChecks = {
    "Option Disable Alt + Tab", "Option Disable Alt + F4", "Option Disable Win Key",
    "Option Exchange wasd"};

void Build(skin::SkinPage& page, const GameModeOptions& copy, bool zqsd) {
    const auto bold = skin::kBold;
    page.SetElementCaption("TITLE String", LangText(300), -1, 20, kAccent, bold, true, false,
                           false);
    page.SetElementCaption("BUTTON_OK", LangText(80), 0, 10, kWhite, bold, false, false, false);
    page.SetElementCaption("BUTTON_CANCEL", LangText(82), 0, 10, kWhite, bold, false, false, false);
    page.SetElementCaption("Caption Keyboard Mode", LangText(146), -1, 12, kWhite, bold, true,
                           false, false);
    page.MakeToggleGroup(kModeRadios, 0);
    page.MakeToggleGroup(kOptionChecks, -1);
    skin::SetOptionCaption(page, "Keyboard Mode Std", LangText(147));
    skin::SetOptionCaption(page, "Keyboard Mode Game", LangText(148));
    skin::SetOptionCaption(page, "Option Disable Alt + Tab", LangText(301));
    skin::SetOptionCaption(page, "Option Disable Alt + F4", LangText(302));
    skin::SetOptionCaption(page, "Option Disable Win Key", LangText(149));
    // Only the text depends on zqsd; the element and the bit behind it stay the same.
    skin::SetOptionCaption(page, "Option Exchange wasd", LangText(zqsd ? 328 : 150));

    // Any non-zero rollover shows as Game: 0 picks index 0, while 1 or 3 picks index 1.
    page.SetElementChecked(kModeRadios[copy.rollover != 0 ? 1 : 0], true);
    page.SetElementChecked("Option Disable Alt + Tab", (copy.options & kNoAltTab) != 0);
    page.SetElementChecked("Option Disable Alt + F4", (copy.options & kNoAltF4) != 0);
    page.SetElementChecked("Option Disable Win Key", copy.winLock != 0);
    page.SetElementChecked("Option Exchange wasd", (copy.options & kExchangeKeys) != 0);
}

void Click(GameModeOptions& copy, const skin::SkinButton& element) {
    const std::string_view name = element.name;
    // Changes one bit and keeps the rest, including bits that have no element here: unchecking Alt
    // + Tab turns 0x46 into 0x46 & 0xFD = 0x44. The cast drops the high bits that ~ brings in by
    // promoting to int.
    const auto setBit = [&](std::uint8_t bit) {
        if (element.checked)
            copy.options |= bit;
        else
            copy.options &= static_cast<std::uint8_t>(~bit);
    };
    if (name == "Keyboard Mode Std") {
        copy.rollover = 0;
    } else if (name == "Keyboard Mode Game") {
        // Non-zero already means Game and is kept, so a click on Game does not turn a rollover of
        // 2 into 1.
        if (copy.rollover == 0) copy.rollover = 1;
    } else if (name == "Option Disable Alt + Tab") {
        setBit(kNoAltTab);
    } else if (name == "Option Disable Alt + F4") {
        setBit(kNoAltF4);
    } else if (name == "Option Disable Win Key") {
        copy.winLock = element.checked ? 1 : 0;
    } else if (name == "Option Exchange wasd") {
        setBit(kExchangeKeys);
    }
}

}  // namespace

int EditGameModeOptions(GameModeOptions& options, bool zqsd) {
    GameModeOptions copy = options;
    // Both callbacks hold the local copy by reference, so they must not be called after this
    // function returns.
    const int result = Services().ShowOptionPage(
        QStringLiteral("HVK205/skin_pop_option.ini"),
        [&copy, zqsd](skin::SkinPage& page) { Build(page, copy, zqsd); },
        [&copy](skin::SkinPage&, skin::SkinButton& element) { Click(copy, element); });
    // Any result other than 1 counts as cancel. OK returns 1 even when nothing was changed.
    if (result != 1) return 2;
    options = copy;
    return 1;
}

}  // namespace vt
