// The program's windows used without a mouse, on the simulated devices and a private X server
// whose keyboard XTest drives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/profile_manager_window.h"
#include "app/profile_switcher.h"
#include "device/device.h"
#include "device/keyboard/keyboard_device.h"
#include "simulated_app.h"
#include "support/x11_session.h"
#include "ui/pages/view/skin_device_page.h"

#include <X11/keysym.h>

namespace vt {
namespace {

using test::WaitFor;

test::X11Session* g_x11 = nullptr;

void Tap(unsigned long keysym) {
    g_x11->Key(keysym, true);
    g_x11->Key(keysym, false);
}

// Where the keyboard focus is: the widget and, on a skin surface, the element.
std::pair<QWidget*, const skin::SkinButton*> FocusOf(const std::vector<skin::SkinPage*>& pages) {
    QWidget* widget = QApplication::focusWidget();
    for (const skin::SkinPage* page : pages)
        if (page != nullptr && page->Surface() == widget) return {widget, page->FocusedElement()};
    return {widget, nullptr};
}

bool FocusedOn(const skin::SkinPage* page, const char* name) {
    return page != nullptr && page->Surface()->hasFocus() && page->FocusedElement() != nullptr &&
           page->FocusedElement()->name == name;
}

class KeysOnX11 : public test::SimulatedApp {
  protected:
    static void SetUpTestSuite() { g_x11 = new test::X11Session("test_app_keys_x11"); }
    static void TearDownTestSuite() {
        delete g_x11;
        g_x11 = nullptr;
    }
    void SetUp() override {
        if (!test::X11Session::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(g_x11->Running());
        SimulatedApp::SetUp();
    }

    // Presses Tab until `reached` holds, each time waiting for the focus to move; false when a
    // whole round through the window does not reach it.
    static bool TabUntil(const std::function<bool()>& reached,
                         const std::function<std::vector<skin::SkinPage*>()>& pages) {
        for (int step = 0; step < 60 && !reached(); ++step) {
            const auto before = FocusOf(pages());
            Tap(XK_Tab);
            if (!WaitFor([&] { return FocusOf(pages()) != before; })) return false;
        }
        return reached();
    }
};

TEST_F(KeysOnX11, TheMainWindowWorksWithoutAMouse) {
    Start(true, false);
    MainWindow& window = Window();
    auto& keyboard = dynamic_cast<KeyboardDevice&>(Current());
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    app_->Profiles().SetProfile(3, -1);  // OK makes it the saved one, Cancel would not
    const auto pages = [&] {
        return std::vector<skin::SkinPage*>{window.MainSkin(), PageSkin(keyboard, 0),
                                            PageSkin(keyboard, 1)};
    };

    // Tab to the page tabs (one stop, as a radio group) and choose the second with an arrow.
    ASSERT_TRUE(TabUntil([&] { return FocusedOn(window.MainSkin(), "Page1"); }, pages));
    EXPECT_FALSE(window.MainSkin()->Surface()->FocusMark().Empty());
    Tap(XK_Right);
    ASSERT_TRUE(WaitFor([&] {
        return PageSkin(keyboard, 1) != nullptr && PageSkin(keyboard, 1)->Surface()->isVisible();
    }));

    // On to the page's repeat rate, one step up.
    skin::SkinPage* sensitivity = PageSkin(keyboard, 1);
    ASSERT_TRUE(TabUntil([&] { return FocusedOn(sensitivity, "REPEAT RATE"); }, pages));
    const int rate = sensitivity->FindElement("REPEAT RATE")->trackPosition;
    Tap(rate < sensitivity->FindElement("REPEAT RATE")->trackMaximum ? XK_Right : XK_Left);
    ASSERT_TRUE(WaitFor([&] { return keyboard.CurrentRecord().repeatRate != rate; }));
    const int chosen = keyboard.CurrentRecord().repeatRate;

    // Enter is OK: the choice is committed and the window closes.
    Tap(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !window.isVisible() || window.isMinimized(); }));
    EXPECT_EQ(keyboard.HomeProfile(), 3);
    EXPECT_EQ(keyboard.CurrentRecord().repeatRate, chosen);
}

TEST_F(KeysOnX11, EscapeCancelsTheProfileManagerUnlessItsEditTakesIt) {
    struct Case {
        const char* what;
        bool inNameEdit;
        int result;
    };
    const Case cases[] = {
        {"Escape on the page", false, 2},
        {"Escape in the name edit, then Enter on the page", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileManagerWindow manager;
        ProfileExchange buffer{};
        QString nameAfterEscape;
        auto* poll = new QTimer(&manager);
        QObject::connect(poll, &QTimer::timeout, &manager, [&] {
            if (!manager.windowHandle() || !manager.windowHandle()->isExposed()) return;
            poll->stop();
            manager.activateWindow();
            if (!QTest::qWaitForWindowActive(&manager)) return manager.done(3);
            QLineEdit* name = manager.NameEdit();
            if (c.inNameEdit) {
                name->setFocus();
                name->setText("Typed");
                Tap(XK_Escape);
                // The edit puts the stored name back and the window stays.
                EXPECT_TRUE(WaitFor([&] { return name->text() != "Typed"; }));
                EXPECT_TRUE(manager.isVisible());
                manager.Skin()->Surface()->setFocus();
                Tap(XK_Return);
            } else {
                manager.Skin()->Surface()->setFocus();
                Tap(XK_Escape);
            }
        });
        poll->start(20);
        const QString skins = QString::fromStdString(
            (std::filesystem::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string());
        EXPECT_EQ(manager.ManageProfileNames(skins, QStringLiteral("skin_profile_manager.ini"),
                                             &buffer, QRect(0, 0, 1024, 768), {}),
                  c.result);
    }
}

}  // namespace
}  // namespace vt
