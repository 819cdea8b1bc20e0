// The macro manager on a private X server, driven with XTest input where input is involved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "macros/exchange_file.h"
#include "skin/skin_picture.h"
#include "skin/skin_scroll_bar.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"
#include "ui/lang/localisation.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/macro_manager_elements.h"
#include "ui/macro_manager/macro_manager_fixture.h"

#include <X11/keysym.h>

namespace vt {
namespace {

using macros::KeyFunctionRecord;
using macros::MacroItem;
using test::env;
using test::kSkins;
using test::Macro;
using test::MacroManagerTest;

// Starts from a macro with events, records one key and one mouse click over it, and leaves with
// OK. Both the window and the saved file must then hold exactly the six recorded events.
TEST_F(MacroManagerTest, RecordsKeysAndClicksButNotTheWindowsControls) {
    KeyFunctionRecord key = Macro(u"Fire", {});
    const int result = Open(key, [&] {
        ASSERT_EQ(store.Selection(), 0);
        // The edit has the focus while keys are recorded, so the check at the end that it still
        // reads "Fire" proves that the recorder took the keys away from it.
        window.NameEdit()->setFocus();
        window.ClickElement("BUTTON_Start_Record");
        ASSERT_TRUE(window.Recorder().Recording());
        // Recording from the main page replaces the macro: the list is emptied at the start, not
        // appended to.
        EXPECT_EQ(window.Events().Count(), 0);
        Key(XK_b, true);
        Key(XK_b, false, 30);
        // Injected input comes back through the X server, so its effect has to be polled for.
        // Three events are due: press, delay, release.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Events().Count() >= 3; }, 30000));
        // the empty part of the event list is recorded, the start/stop control is not
        ClickAt(window.EventView(), QPoint(20, window.EventView()->height() - 10));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Events().Count() >= 6; }, 30000));
        // This is a real click, unlike the start, so the recorder has the chance to see it. The
        // exact count of six below shows that it was left out.
        ClickAt(&window, ElementCentre("BUTTON_Start_Record"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Recorder().Recording(); }, 30000));
        window.ClickElement("BUTTON_OK");
    });
    EXPECT_EQ(result, 1);
    const auto codes = Codes();
    // Stops here on a wrong count, because the lines below index up to codes[5].
    ASSERT_EQ(codes.size(), 6u) << ::testing::PrintToString(codes);
    // A release is the press code with 0x4000 added: 0x0005 and 0x4005 for the B key, 0x2001 and
    // 0x6001 for the left button.
    EXPECT_EQ(codes[0], 0x0005);
    EXPECT_TRUE(MacroItem{codes[1]}.IsDelay());
    // Only a lower bound can hold, since the gap is real time and a busy machine stretches it.
    EXPECT_GE(MacroItem{codes[1]}.DelayMs(), 30);
    EXPECT_EQ(codes[2], 0x4005);
    // the mouse clock starts at its first button: no delay before the press
    EXPECT_EQ(codes[3], 0x2001);
    EXPECT_GE(MacroItem{codes[4]}.DelayMs(), 30);
    EXPECT_EQ(codes[5], 0x6001);
    // typed keys never reached the name edit, and OK gave the key the recorded macro
    EXPECT_EQ(window.NameEdit()->text(), QStringLiteral("Fire"));
    EXPECT_EQ(key.Name(), u"Fire");
    EXPECT_EQ(key.block.itemCount, 6);
    // A second store reads the file afresh, so this checks what OK wrote to disk and not what the
    // first store still has in memory.
    macros::MacroStore reread(dir / "macro.ryn");
    reread.LoadStore();
    EXPECT_EQ(reread.Slot(0).block, key.block);
}

TEST_F(MacroManagerTest, CancelOnTheInsertPageRestoresTheMacroByteForByte) {
    KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        const KeyFunctionRecord before = store.Slot(0);
        // The selection is set on the event list and not by a click, so the view's signal is
        // emitted by hand to tell the listeners.
        window.Events().SelectOnly(1);
        emit window.EventView()->selectionChanged();
        window.ClickElement("Macro_Item_Insert");
        ASSERT_TRUE(window.InsertPageShown());
        window.ClickElement("BUTTON_Start_Record", true);
        ASSERT_TRUE(window.Recorder().Recording());
        Key(XK_c, true);
        Key(XK_c, false);
        // The macro had three events and the insertion keeps them, so a press and a release make
        // at least five. A delay may come on top.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Events().Count() >= 5; }, 30000));
        // recorded after the selected event with the insert page's settings
        EXPECT_EQ(Codes()[2], 0x0006);
        // Recording is still running here, so this one click has to stop it, close the page and
        // put the old events back.
        window.ClickElement("BUTTON_CANCEL", true);
        EXPECT_FALSE(window.Recorder().Recording());
        EXPECT_FALSE(window.InsertPageShown());
        EXPECT_EQ(store.Slot(0), before);
        // The stored record and the list on show are checked separately. The list is back to the
        // press of A, the delay and the release of A.
        EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{0x0004, 0xC014, 0x4004}));
    });
}

TEST_F(MacroManagerTest, NameEditSelectsATakenNameAndRenamesWithAFreeOne) {
    KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        QLineEdit* edit = window.NameEdit();
        edit->setFocus();
        edit->selectAll();
        // "Jump" is the name of the macro in slot 1, while slot 0 is selected.
        QTest::keyClicks(edit, QStringLiteral("Jump"));
        EXPECT_TRUE(edit->property("nameTaken").toBool());
        // Return on a taken name goes to the macro that has it and renames nothing. The selection
        // moves from 0 to 1, so the rename below applies to slot 1.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(store.Selection(), 1);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Hop & Run"));
        EXPECT_FALSE(edit->property("nameTaken").toBool());
        // a left press elsewhere in the window confirms the name, a right press undoes typing
        ClickAt(&window, QPoint(10, window.height() - 20));
        EXPECT_TRUE(QTest::qWaitFor([&] { return store.Names()[1] == u"Hop & Run"; }, 30000));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Zzz"));
        ClickAt(&window, QPoint(10, window.height() - 20), 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == u"Hop & Run"; }, 30000));
        // The text in the edit alone would not show whether "Zzz" had been stored for a moment and
        // left there, so the store is checked too.
        EXPECT_EQ(store.Names()[1], u"Hop & Run");
        // the macro popup shows the "&" as such
        const auto* popup = window.findChild<QMenu*>(QStringLiteral("macroPopup"));
        ASSERT_NE(popup, nullptr);
        // Qt menus read a single "&" as the mark of a shortcut letter, so the action's text has to
        // double it.
        EXPECT_EQ(popup->actions().at(1)->text(), QStringLiteral("Hop && Run"));
    });
}

TEST_F(MacroManagerTest, APressOutsideTheDelayEditorKeepsTheDelayWithLeftAndUndoesItWithRight) {
    KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        auto* editor = window.findChild<QLineEdit*>(QStringLiteral("delayEditor"));
        ASSERT_NE(editor, nullptr);
        const QPoint background(10, window.height() - 20);
        // the macro list takes the focus from the editor before the press itself arrives
        const struct {
            unsigned button;
            QWidget* target;
            QPoint at;
        } cases[] = {{3, &window, background},
                     {1, &window, background},
                     {3, window.MacroList(), QPoint(10, 100)},
                     {1, window.MacroList(), QPoint(10, 100)}};
        // Each case types another digit, so a kept value cannot be mistaken for an earlier one.
        // The right press discards 1, the left press keeps 2, the right press discards 3 and
        // leaves "2 ms", and the left press keeps 4.
        unsigned digit = XK_1;
        for (const auto& c : cases) {
            // Read anew in each round, because the left presses change the delay that a later
            // right press must restore.
            const std::string before = window.Events().At(1).text;
            const QPoint cell = window.EventView()->KeyCell(1).center();
            // Two clicks on the same cell open the editor in place.
            ClickAt(window.EventView(), cell);
            ClickAt(window.EventView(), cell);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 30000));
            Key(digit, true);
            Key(digit, false);
            // The keysyms of the digits are consecutive, so XK_2 - XK_0 gives 2. The editor must
            // hold this digit alone: typing replaces the old value.
            const QString typed = QString::number(digit - XK_0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->text() == typed; }, 30000));
            ClickAt(c.target, c.at, c.button);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 30000));
            const std::string expected = c.button == 1 ? typed.toStdString() + " ms" : before;
            EXPECT_EQ(window.Events().At(1).text, expected) << "button " << c.button;
            // std::stoi stops at the first character that is no digit, so "2 ms" gives 2 to
            // compare with the stored item.
            EXPECT_EQ(store.Slot(0).block.items[1].DelayMs(), std::stoi(expected));
            ++digit;
        }
    });
}

TEST_F(MacroManagerTest, BothListsScrollWithTheSkinnedBarByWheelTrackAndThumb) {
    KeyFunctionRecord key = macros::DefaultRecord();
    key.SetName(u"Long");
    // A hundred events make the event list overflow, and the forty macros added below do the same
    // for the macro list. Without overflow there would be no bar to test.
    key.block.SetItems(std::vector<MacroItem>(100, MacroItem{0x0004}));
    {
        // The file is filled through a store of its own, which is saved and gone before the window
        // opens.
        macros::MacroStore seed(dir / "macro.ryn");
        seed.LoadStore();
        seed.AddFromRecord(key.Name(), key);
        for (int i = 0; i < 40; ++i)
            seed.AddFromRecord(QString::number(i).toStdU16String(), Macro(u"", {0x0004}));
        ASSERT_TRUE(seed.SaveStore());
    }
    Open(key, [&] {
        // Both images are brought to the same format, as QImage does not count images of different
        // formats as equal.
        const QImage picture = skin::LoadSkinPicture(kSkins + QStringLiteral("/ScrollBar.bmp"))
                                   .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        const QPoint cellCentre(skin::kScrollCell / 2, skin::kScrollCell / 2);
        const struct {
            QWidget* list;
            QScrollBar* bar;
        } lists[] = {{window.EventView(), window.EventView()->findChild<QScrollBar*>()},
                     {window.MacroList(), window.MacroList()->verticalScrollBar()}};
        for (const auto& [list, bar] : lists) {
            SCOPED_TRACE(list->objectName().toStdString());
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->isVisible());
            // Parks the pointer over the list, away from the bar, so that hovering cannot affect
            // the pixels compared below.
            MoveTo(list, QPoint(4, 4));
            bar->setValue(0);
            QTest::qWait(50);
            // drawn from the picture's cells: the down arrow at the bottom
            EXPECT_EQ(bar->width(), skin::kScrollCell);
            const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(drawn.copy(0, drawn.height() - skin::kScrollCell, skin::kScrollCell,
                                 skin::kScrollCell),
                      picture.copy(skin::kScrollCell, 0, skin::kScrollCell, skin::kScrollCell));

            // the wheel over the list
            MoveTo(list, list->rect().center());
            // X reports the wheel as buttons: a press and release of button 5 is one notch down.
            env->x11->Button(5, true);
            env->x11->Button(5, false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 30000));
            // a click in the track below the thumb moves a page
            const int before = bar->value();
            // Three pixels above the down arrow's cell is still track, as long as the thumb is not
            // near the end.
            ClickAt(bar, QPoint(cellCentre.x(), bar->height() - skin::kScrollCell - 3));
            // A page step is cut off at the maximum: with a step of 20 and a maximum of 90, 3 goes
            // to 23 but 80 goes to 90.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return bar->value() == std::min(before + bar->pageStep(), bar->maximum()); },
                5000))
                << bar->value();
            // the thumb dragged from the top past the end
            bar->setValue(0);
            // At value 0 the thumb begins right below the up arrow's cell, so four pixels further
            // down is on the thumb.
            MoveTo(bar, QPoint(cellCentre.x(), skin::kScrollCell + 4));
            env->x11->Button(1, true);
            // The pointer ends 40 pixels below the bar, so the drag must keep following it outside
            // the widget and stop at the maximum.
            MoveTo(bar, QPoint(cellCentre.x(), bar->height() + 40), 30);
            env->x11->Button(1, false, 30);
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 30000))
                << bar->value();
        }
    });
}

TEST_F(MacroManagerTest, EveryCaptionFitsItsElementInEachLanguageOfTheMenu) {
    const auto fits = [](skin::SkinPage* page, std::string_view name) {
        const skin::SkinButton* e = page->FindElement(name);
        // A caption row whose element is missing from the skin counts as a failure, not as
        // something to skip.
        if (e == nullptr) return false;
        const skin::SkinFont& font = e->fonts[skin::kFontNormal];
        return page->CaptionSizeToFit(name, e->caption, e->alignment, font.size, font.style,
                                      e->multiLine, font.size) > 0;
    };
    for (const LanguageMenuEntry& language : LanguageMenu()) {
        Localisation localisation;
        localisation.ChooseLanguageTables(language.tag);
        localisation.ChooseFont();
        // The default family is shared by the whole process and must be set before the window
        // opens with this language.
        skin::SetDefaultPageFontFamily(localisation.MainFontName());
        KeyFunctionRecord key = Macro(u"Fire", {});
        Open(key, [&] {
            // The delay captions come twice because the main page and the insert page each have
            // those elements.
            const struct {
                skin::SkinPage* page;
                std::span<const Caption> captions;
            } groups[] = {{window.Skin(), kHeadCaptions},   {window.Skin(), kDelayCaptions},
                          {window.Skin(), kRecordCaptions}, {window.Skin(), kPlaybackCaptions},
                          {window.Skin(), kListCaptions},   {window.InsertSkin(), kDelayCaptions}};
            for (const auto& [page, captions] : groups)
                for (const auto& [name, row] : captions)
                    EXPECT_TRUE(fits(page, name)) << language.caption.toStdString() << ": " << name;
            EXPECT_TRUE(fits(window.Skin(), kInsertCaption)) << language.caption.toStdString();
        });
    }
    // Puts the default back, or later tests in this process would run with the last language's
    // font.
    skin::SetDefaultPageFontFamily(QString());
}

TEST_F(MacroManagerTest, ExportAndImportThroughFilesAndADamagedFileChangesNothing) {
    KeyFunctionRecord key = Macro(u"Fire", {});
    Open(key, [&] {
        const QString path = QString::fromStdString((dir / "Fire.macro").string());
        ASSERT_TRUE(window.ExportTo(path));
        // The result is the slot of the new macro: 0 and 1 are taken, so it is 2. The name exists
        // already and gets "#1" appended.
        EXPECT_EQ(window.ImportFrom(path), 2);
        EXPECT_EQ(store.Names()[2], u"Fire#1");
        EXPECT_EQ(store.Slot(2).block, store.Slot(0).block);

        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the import reads it.
        std::ofstream(dir / "bad.macro", std::ios::binary) << std::string(302, '\x01');
        // Plain auto makes a copy, so the comparison below is with the state before the failed
        // import.
        const auto image = store.Image();
        EXPECT_EQ(window.ImportFrom(QString::fromStdString((dir / "bad.macro").string())), -1);
        EXPECT_EQ(store.Image().count, image.count);
        EXPECT_EQ(store.Image().records, image.records);
    });
}

TEST_F(MacroManagerTest, WithoutAKeyOkKeepsTheDeletionOfTheLastMacro) {
    KeyFunctionRecord scratch = macros::DefaultRecord();
    // Answers yes to the deletion question in place of a dialog that would wait for a user.
    window.confirm = [](const QString&, const QString&) { return true; };
    const int result = Open(
        scratch,
        [&] {
            store.SelectMacro(0);
            window.ClickElement("BUTTON_Delete");
            // The second deletion works without a new selection, so the first one must have moved
            // it to the macro that was left.
            window.ClickElement("BUTTON_Delete");
            EXPECT_EQ(store.Count(), 0);
            EXPECT_EQ(store.Selection(), -1);
            window.ClickElement("BUTTON_OK");
        },
        false);
    EXPECT_EQ(result, 1);
    // An empty store has to survive the round trip: loading the file must not bring any macro
    // back.
    macros::MacroStore reread(dir / "macro.ryn");
    reread.LoadStore();
    EXPECT_EQ(reread.Count(), 0);
}

}  // namespace
}  // namespace vt

// GoogleTest takes ownership of the environment and deletes it, so nothing here may. The global
// pointer stays for the tests that inject input through it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vt::test::env = new vt::test::X11Environment;
    ::testing::AddGlobalTestEnvironment(vt::test::env);
    return RUN_ALL_TESTS();
}
