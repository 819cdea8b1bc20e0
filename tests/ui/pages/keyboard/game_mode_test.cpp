// The game-mode window opened from page 0: it starts from the header, OK stores its choice and
// uploads the header, Cancel and the close button change nothing, and the French layout names
// ZQSD.

#include <QTimer>
#include <functional>

#include "keyboard_pages_fixture.h"
#include "ui/pages/keyboard/game_mode_window.h"

namespace vt {
namespace {

using test::kHeaderUpload;
using Transfers = std::vector<std::string>;

class GameMode : public test::KeyboardPages {
  protected:
    // Opens the window with "Game Mode" and runs `answer` on its page while it is open.
    void Open(const std::function<void(skin::SkinPage&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            GameModeWindow& window = View().Buttons().GameMode();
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

TEST_F(GameMode, MissingSkinCancelsWithoutShowing) {
    GameModeWindow window;
    GameModeOptions options{1, 2, 3};
    EXPECT_EQ(window.Run(QStringLiteral("/nonexistent/"), options, false, QRect()), 2);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(options, (GameModeOptions{1, 2, 3}));
}

}  // namespace
}  // namespace vt
