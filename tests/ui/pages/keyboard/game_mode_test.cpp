// The game-mode options opened from page 0 on the option page: they start from the header, OK
// stores the choice and uploads the header, Cancel and the close button change nothing, and the
// French layout names ZQSD. The option page on its own: what it does not show.

#include <QTimer>
#include <functional>

#include "keyboard_pages_fixture.h"
#include "ui/option_page/option_page.h"

namespace vt {
namespace {

using test::kHeaderUpload;
using Transfers = std::vector<std::string>;

class GameMode : public test::KeyboardPages {
  protected:
    // Opens the page with "Game Mode" and runs `answer` on it while it is open.
    void Open(const std::function<void(skin::SkinPage&)>& answer) {
        bool answered = false;
        // With the page as its context the call dies with the fixture when nothing ran it.
        QTimer::singleShot(0, &services.optionPage, [&] {
            OptionPage& window = services.optionPage;
            if (window.Skin() != nullptr) {
                answer(*window.Skin());
                answered = true;
            }
            if (window.isVisible()) window.reject();
        });
        Page(0).FireElement("Game Mode");
        EXPECT_TRUE(answered) << "the window did not open";
    }
    static void Click(skin::SkinPage& window, std::string_view name, bool checked) {
        window.SetElementChecked(name, checked);
        window.FireElement(name);
    }
    // The changes every case below makes before closing.
    static void ChangeEverything(skin::SkinPage& window) {
        Click(window, "Keyboard Mode Std", true);
        Click(window, "Option Disable Alt + Tab", true);
        Click(window, "Option Disable Alt + F4", false);
        Click(window, "Option Disable Win Key", true);
        Click(window, "Option Exchange wasd", true);
    }
    void SetHeader(std::uint8_t lock, std::uint8_t options, std::uint8_t rollover) {
        Profile().header[0] = lock;
        Profile().header[1] = options;
        Profile().header[2] = rollover;
        keyboard->RefreshPage();
    }
};

TEST_F(GameMode, StartsFromTheHeaderAndOkStoresAndUploadsIt) {
    AttachAndBuild();
    // Bit 0 (no Shift+Tab) is not in the window and must survive it.
    SetHeader(0, 0x05, 1);
    const std::size_t mark = Mark("keyboard");
    Open([](skin::SkinPage& window) {
        EXPECT_EQ(window.GetElementText("TITLE String"), "GAME MODE");
        EXPECT_EQ(window.GetElementText("Option Exchange wasd"),
                  "Exchange keys (WASD & arrow keys)");
        EXPECT_TRUE(window.IsElementChecked("Keyboard Mode Game"));
        EXPECT_FALSE(window.IsElementChecked("Keyboard Mode Std"));
        EXPECT_TRUE(window.IsElementChecked("Option Disable Alt + F4"));
        EXPECT_FALSE(window.IsElementChecked("Option Disable Alt + Tab"));
        EXPECT_FALSE(window.IsElementChecked("Option Disable Win Key"));
        EXPECT_FALSE(window.IsElementChecked("Option Exchange wasd"));
        ChangeEverything(window);
        window.FireElement("BUTTON_OK");
    });
    EXPECT_EQ(Profile().header[0], 1);
    EXPECT_EQ(Profile().header[1], 0x43);
    EXPECT_EQ(Profile().header[2], 0);
    EXPECT_EQ(simKeyboard->LiveHeader()[1], 0x43);
    EXPECT_EQ(Wire("keyboard", mark), kHeaderUpload);
    EXPECT_TRUE(Page(0).IsElementChecked("Keyboard Option Win Lock"));
    EXPECT_TRUE(Page(0).IsElementChecked("Std Keyboard"));
    EXPECT_EQ(Text(0, "Keyboard Mode State Caption"), "N Key Rollover : 6 key");
}

TEST_F(GameMode, CancelAndCloseChangeNothing) {
    AttachAndBuild();
    for (std::string_view closer : {"BUTTON_CANCEL", "BUTTON_EXIT"}) {
        SetHeader(0, 0x04, 1);
        const std::size_t mark = Mark("keyboard");
        Open([closer](skin::SkinPage& window) {
            ChangeEverything(window);
            window.FireElement(closer);
        });
        EXPECT_EQ(Profile().header[0], 0) << closer;
        EXPECT_EQ(Profile().header[1], 0x04) << closer;
        EXPECT_EQ(Profile().header[2], 1) << closer;
        EXPECT_EQ(Wire("keyboard", mark), Transfers{}) << closer;
    }
}

TEST_F(GameMode, FrenchLayoutNamesZqsd) {
    simKeyboard->SetLayout(2);
    AttachAndBuild();
    Open([](skin::SkinPage& window) {
        EXPECT_EQ(window.GetElementText("Option Exchange wasd"),
                  "Exchange keys (ZQSD & arrow keys)");
        window.FireElement("BUTTON_CANCEL");
    });
}

TEST_F(GameMode, APageThatCannotBeBuiltCancelsAndChangesNothing) {
    AttachAndBuild();
    SetHeader(1, 0x02, 1);
    services.skinsFolder = QStringLiteral("/nonexistent/");
    const std::size_t mark = Mark("keyboard");
    bool shown = false;
    QTimer::singleShot(0, &services.optionPage, [&] { shown = services.optionPage.isVisible(); });
    Page(0).FireElement("Game Mode");
    EXPECT_FALSE(shown);
    EXPECT_EQ(Profile().header[1], 0x02);
    EXPECT_EQ(Wire("keyboard", mark), Transfers{});
}

TEST(OptionPage, ShowsOnlyAPageThatCanBeClosedAndPassesOnTheOtherClicks) {
    OptionPage page;
    int built = 0;
    std::vector<std::string> heard;
    // Clicks `clicks` on the open page, in order.
    const auto show = [&](const char* file, std::vector<const char*> clicks) {
        QTimer::singleShot(0, &page, [&page, clicks] {
            for (const char* click : clicks)
                if (page.Skin() != nullptr) page.Skin()->FireElement(click);
        });
        return page.ShowOptionPage(
            QStringLiteral(VT_BUILT_SKINS_DIR), QString::fromLatin1(file),
            [&built](skin::SkinPage&) { ++built; },
            [&heard](skin::SkinPage&, skin::SkinButton& e) { heard.push_back(e.name); }, QRect());
    };
    EXPECT_EQ(show("HVK205/skin_pop_option.ini", {"Option Disable Win Key", "BUTTON_OK"}), 1);
    EXPECT_EQ(show("HVK205/skin_pop_option.ini", {"BUTTON_EXIT"}), 2);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(heard, std::vector<std::string>{"Option Disable Win Key"})
        << "the closing buttons stay with the page";
    EXPECT_EQ(page.Skin(), nullptr);
    // The button page has none of the closing buttons: shown, it could never close.
    EXPECT_EQ(show("HVK205/skin_button.ini", {}), 2);
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(page.isVisible());
}

}  // namespace
}  // namespace vt
