// The editor's key edit on a private X server, with keys typed through XTest: while the window
// is active and the key edit has the focus the keyboard is grabbed, each key pressed shows its
// name, and the grab is let go when the window closes.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "support/x11_session.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/key_function_editor.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vt {
namespace {

// Whether another client could take the keyboard now.
bool KeyboardFree(Display* display) {
    const Window root = DefaultRootWindow(display);
    const bool free = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                    CurrentTime) == GrabSuccess;
    if (free) XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return free;
}

TEST(KeyEditorOnX11, KeyEditTakesTheFirstPressOfEachKey) {
    if (!test::X11Session::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::X11Session x11("test_key_editor_x11");
    ASSERT_TRUE(x11.Running());
    Display* input = x11.Input();
    const auto send = [&x11](KeySym sym, bool press) { x11.Key(sym, press); };
    {
        KeyFunctionEditor editor;
        macros::KeyFunctionRecord record{};
        QString shown;
        bool grabbedWhileOpen = false;
        // Whatever fails below, the window does not stay open.
        QTimer::singleShot(20000, &editor, [&] { editor.reject(); });
        QTimer::singleShot(0, &editor, [&] {
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            KeyEdit* edit = editor.ModePage()->KeyEditControl();
            ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus() && editor.Capturing(); }));
            grabbedWhileOpen = !KeyboardFree(input);
            // The grab itself must not count as leaving the window (which would let it go).
            QTest::qWait(700);
            EXPECT_TRUE(editor.isActiveWindow());
            EXPECT_TRUE(editor.Capturing());
            send(XK_F5, true);
            send(XK_F5, false);
            EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QLatin1String("F5"); }));
            send(XK_a, true);
            send(XK_a, false);
            EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QLatin1String("A"); }));
            shown = edit->text();
            editor.Skin()->FireElement("BUTTON_OK");
        });
        const KeyFunctionEditor::Request request{QStringLiteral(VT_BUILT_SKINS_DIR),
                                                 QStringLiteral("skin_shortcut.ini"), 0,
                                                 QRect(0, 0, 800, 600), false};
        EXPECT_EQ(editor.ShowKeyFunctionEditor(request, record, nullptr), 1);
        EXPECT_TRUE(grabbedWhileOpen);
        EXPECT_EQ(shown, "A");
        ASSERT_EQ(record.block.UsedItems().size(), 5u);
        EXPECT_EQ(record.block.UsedItems()[4].code, 0x04);  // the press of A
        EXPECT_FALSE(editor.Capturing());
        EXPECT_TRUE(KeyboardFree(input));
    }
}

}  // namespace
}  // namespace vt
