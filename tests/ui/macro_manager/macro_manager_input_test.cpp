// The macro manager's list, controls and recording under real pointer and key input: what is
// selected is what the list shows, the playback options keep their look under the pointer,
// only the start/stop control works while recording, and a click just off a control is recorded.

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "skin/skin_popup_menu.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/macro_manager_elements.h"
#include "ui/macro_manager/macro_manager_fixture.h"

namespace vt {
namespace {

using test::Macro;
using test::MacroManagerTest;

// Runs the macro manager window on a private X server and sends it pointer and key input. Each
// test does its work in a body passed to Open(), which runs inside the window's event loop; a
// window still visible afterwards is cancelled so that Run() returns. Server input arrives later,
// so the tests wait for its effect before they read state, while ClickElement() takes effect at
// once. Area() copies an element's rectangle out of the page bitmap, so that two looks can be
// compared pixel by pixel.
QImage Area(const skin::SkinPage& page, std::string_view name) {
    const skin::Rect r = page.FindElement(name)->main.rect;
    return page.PageBitmap().copy(r.left, r.top, r.Width(), r.Height());
}

TEST_F(MacroManagerTest, TheListsCurrentRowIsTheSelectionAndDeleteNamesTheMacro) {
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    QString confirmed;
    // Answers the question in place of a dialog, which would block the body, and keeps the name
    // that the user would have been shown.
    window.confirm = [&](const QString&, const QString& detail) {
        confirmed = detail;
        return true;
    };
    Open(key, [&] {
        QListWidget* list = window.MacroList();
        // The record has no events of its own; its name finds the stored "Fire" at index 0.
        ASSERT_EQ(store.Selection(), 0);
        list->setFocus();
        Key(XK_Down, true);
        Key(XK_Down, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.Selection() == 1; }, 20000));
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(window.NameEdit()->text(), QStringLiteral("Jump"));
        window.ClickElement("BUTTON_Delete");
        EXPECT_EQ(confirmed, QStringLiteral("Jump"));
        ASSERT_EQ(store.Names(), std::vector<std::u16string>{u"Fire"});
        // Compared with the store and not with a fixed number: the rule is that both agree after a
        // deletion, whichever row is selected then.
        EXPECT_EQ(list->currentRow(), store.Selection());

        // with nothing selected the list marks nothing, and Delete and Export rest
        store.SelectMacro(-1);
        EXPECT_EQ(list->currentRow(), -1);
        for (const char* name : {"BUTTON_Delete", "BUTTON_ExportMacro"})
            EXPECT_FALSE(window.Skin()->FindElement(name)->enabled) << name;
    });
}

TEST_F(MacroManagerTest, ThePointerOverThePlaybackOptionsLeavesTheirLook) {
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        skin::SkinPage& page = *window.Skin();
        // The second loop radio is left out because the pointer goes onto it and its look may
        // change.
        const std::string_view kept[] = {kPlaybackCaptions[0].first, kPlaybackCaptions[1].first,
                                         kPlaybackCaptions[2].first, kLoopRadios[0],
                                         kLoopRadios[2]};
        std::vector<QImage> before;
        // Taken before the pointer moves, so these images show the resting look.
        for (std::string_view name : kept) before.push_back(Area(page, name));
        const skin::Rect r = page.FindElement(kLoopRadios[1])->main.rect;
        MoveTo(&window, QPoint(r.CentreX(), r.CentreY()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.IsElementHot(kLoopRadios[1]); }, 20000));
        // Gives a repaint set off by the pointer time to happen; without the pause the comparison
        // could run too early and miss a change.
        QTest::qWait(50);
        for (std::size_t i = 0; i < std::size(kept); ++i)
            EXPECT_TRUE(Area(page, kept[i]) == before[i]) << kept[i];
    });
}

TEST_F(MacroManagerTest, WhileRecordingOrInsertingOnlyTheirControlsWork) {
    const char* const resting[] = {
        "BUTTON_EXIT",        "BUTTON_New",      "BUTTON_Delete",     "BUTTON_ImportMacro",
        "BUTTON_ExportMacro", "Insert_Delay",    "Macro_Item_Delete", "Macro_Item_Delete_All",
        "Macro_Item_Up",      "Macro_Item_Down", "Macro_Select",      "BUTTON_OK",
        "BUTTON_CANCEL"};
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        skin::SkinPage& page = *window.Skin();
        const auto expectResting = [&](const char* state) {
            for (const char* name : resting)
                EXPECT_FALSE(page.FindElement(name)->enabled) << name << " " << state;
            EXPECT_FALSE(window.MacroList()->isEnabled()) << state;
        };
        // Row 1 of the three has a neighbour on both sides, so it can move up. The signal is sent
        // by hand after the change to the event list, so that the window updates its controls.
        // Otherwise Macro_Item_Up could be off for lack of a selection, and the later checks would
        // prove nothing about it.
        window.Events().SelectOnly(1);
        emit window.EventView()->selectionChanged();
        ASSERT_TRUE(page.FindElement("Macro_Item_Up")->enabled);

        window.ClickElement("Macro_Item_Insert");
        ASSERT_TRUE(window.InsertPageShown());
        expectResting("with the insert page");
        EXPECT_TRUE(page.FindElement(kInsertToggle)->enabled) << "it closes the page";
        // With true as the second argument the click closes the insert page and not the window,
        // whose own BUTTON_CANCEL is resting at this point.
        window.ClickElement("BUTTON_CANCEL", true);
        ASSERT_FALSE(window.InsertPageShown());

        window.ClickElement("BUTTON_Start_Record");
        ASSERT_TRUE(window.Recorder().Recording());
        expectResting("while recording");
        // Here the two states differ: the insert toggle works while its page is shown but rests
        // while recording, when the start control is the one to stay on.
        EXPECT_FALSE(page.FindElement(kInsertToggle)->enabled);
        EXPECT_TRUE(page.FindElement(kStartRecord)->enabled);
        // Recording is stopped before the body ends, because Open() closes the window through
        // BUTTON_CANCEL, which rests until then.
        window.ClickElement("BUTTON_Start_Record");
    });
}

TEST_F(MacroManagerTest, AClickJustAfterLeavingAControlIsRecorded) {
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        window.ClickElement("BUTTON_Start_Record");
        ASSERT_TRUE(window.Recorder().Recording());
        const skin::Rect r = window.Skin()->FindElement(kStartRecord)->main.rect;
        // The pointer must first be seen on the control. The click then follows the move without a
        // wait, so a hover state that is still out of date would make it count as a click on the
        // control and go unrecorded.
        MoveTo(&window, QPoint(r.CentreX(), r.CentreY()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window.Skin()->IsElementHot(kStartRecord); }, 20000));
        // straight onto the empty part of the event list and click there at once
        ClickAt(window.EventView(), QPoint(20, window.EventView()->height() - 10));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Events().Count() == 3; }, 20000))
            << window.Events().Count();
        // Stopped by name and not with the pointer, so that stopping adds no events of its own and
        // the count stays at 3.
        window.ClickElement("BUTTON_Start_Record");
        ASSERT_EQ(window.Events().Count(), 3);
        // The stored "Fire" has three events as well, so it is the press at 0 and the release at 2
        // that tell the recorded click from the old content.
        EXPECT_EQ(window.Events().At(0).item, macros::MacroItem::MousePress(macros::kMouseLeft));
        EXPECT_EQ(window.Events().At(2).item, macros::MacroItem::MouseRelease(macros::kMouseLeft));
    });
}

TEST_F(MacroManagerTest, TheListPopupAndDelayEditorAreDrawnInTheSkinsLook) {
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        const skin::PopupMenuColours look;
        const QPalette palette = window.MacroList()->palette();
        EXPECT_EQ(palette.color(QPalette::Highlight).name(), QStringLiteral("#646464"));
        EXPECT_EQ(palette.color(QPalette::HighlightedText).name(), QStringLiteral("#2fe0ee"));
        EXPECT_EQ(window.MacroList()->font(), window.NameEdit()->font());
        // The popup and the delay editor are found by object name, so renaming either object
        // breaks this test.
        const auto* popup = window.findChild<QMenu*>(QStringLiteral("eventPopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->styleSheet(), skin::PopupMenuStyleSheet(look));
        const auto* editor = window.findChild<QLineEdit*>(QStringLiteral("delayEditor"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->styleSheet().contains(QStringLiteral("background: #323232")))
            << editor->styleSheet().toStdString();
    });
}

TEST_F(MacroManagerTest, EscapeCancelsAndEnterIsOkUnlessTheNameEditTakesThem) {
    // Each key is paired with the result that Run() must return: 2 for cancel and 1 for OK.
    const struct {
        unsigned keysym;
        int result;
    } cases[] = {{XK_Escape, 2}, {XK_Return, 1}};
    for (const auto& c : cases) {
        macros::KeyFunctionRecord key = Macro(u"Fire", {});
        const int result = Open(key, [&] {
            // In the name edit both keys act on the name, and the window stays.
            QLineEdit* edit = window.NameEdit();
            edit->setFocus();
            edit->setText(QStringLiteral("Typed"));
            Key(XK_Escape, true);
            Key(XK_Escape, false);
            // Waits until Escape has put the old name back. Only then does a window that is still
            // visible show that the edit kept the key to itself.
            EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == u"Fire"; }, 30000));
            EXPECT_TRUE(window.isVisible());
            // Takes the focus away from the name edit, so the next key reaches the window.
            window.Skin()->Surface()->setFocus();
            Key(c.keysym, true);
            Key(c.keysym, false);
            // The key itself has to close the window. If it stayed open, Open() would click
            // BUTTON_CANCEL and the result would no longer come from the key.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000));
        });
        EXPECT_EQ(result, c.result) << c.keysym;
    }
}

TEST_F(MacroManagerTest, TheEventListMovesItsSelectionWithTheKeys) {
    macros::KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        EventListView* list = window.EventView();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 30000));
        // Each key, then the rows selected after it.
        const struct {
            unsigned keysym;
            bool shift;
            // "Fire" has three events, so the rows run from 0 to 2. Shift with Down keeps row 1
            // and adds row 2, Up on the first row stays there, and End goes to row 2.
            std::vector<int> selected;
        } steps[] = {{XK_Down, false, {1}},
                     {XK_Down, true, {1, 2}},
                     {XK_Home, false, {0}},
                     {XK_Up, false, {0}},
                     {XK_End, false, {2}}};
        for (const auto& step : steps) {
            // Shift is held around both the press and the release, and let go before the next step
            // so that it cannot extend a later selection.
            if (step.shift) Key(XK_Shift_L, true);
            Key(step.keysym, true);
            Key(step.keysym, false);
            if (step.shift) Key(XK_Shift_L, false);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return window.Events().Selected() == step.selected; }, 30000))
                << step.keysym;
        }
    });
}

}  // namespace
}  // namespace vt
