// The key-function editor window, offscreen: each small mode loads the record, builds its block
// on OK with the numbers kept in range, and leaves the caller's record exactly as it was when
// cancelled or when the block cannot be built.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMenu>
#include <QTimer>
#include <array>
#include <functional>

#include "macros/macro_store.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/key_function_editor.h"
#include "ui/key_editor/number_edit.h"
#include "ui/lang/localisation.h"
#include "ui/pages/keyboard/key_caption.h"

namespace vt {
namespace {

using macros::KeyFunctionRecord;
using macros::MacroItem;

// Indexed by the editor's mode number. Modes 3 and 4 have no name here, and no case in these tests
// opens them.
constexpr const char* kSkinFiles[] = {"skin_shortcut.ini",
                                      "skin_fire_button.ini",
                                      "skin_fire_click.ini",
                                      "",
                                      "",
                                      "skin_select_macro.ini",
                                      "skin_ayc_mouse_smartkey_delay.ini"};
// Codes as a macro item carries them: the hot-key case reads kKeyF5 straight back from the code of
// a press item.
constexpr std::uint16_t kKeyA = 0x04;
constexpr std::uint16_t kKeyF5 = 0x3E;

// Public, so the cases' edit steps below can reach it.
class KeyEditorTest : public ::testing::Test {
  public:
    // Runs before the first fixture object is built; editor_ is a widget member, and Qt needs a
    // QApplication before any widget is made.
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        localisation_.ChooseLanguageTables(0);
        editor_.SetMacroStore(&store_);
        // Replaces the real menu, which would wait for a user: it notes the entry texts and
        // answers with popupChoice_ at once. A negative choice closes the menu with nothing
        // picked.
        editor_.SetPopup([this](QMenu* menu, skin::SkinPage*, skin::SkinButton*,
                                std::function<void(int)> onChoice) {
            popupTexts_.clear();
            for (QAction* action : menu->actions()) popupTexts_ << action->text();
            if (popupChoice_ >= 0) onChoice(popupChoice_);
        });
    }

    // Opens the editor in `mode` and runs `answer` while it is open; the window is closed as
    // cancelled afterwards unless the answer closed it.
    int Run(int mode, KeyFunctionRecord& record, std::uint8_t* smartKey,
            const std::function<void(skin::SkinPage&)>& answer) {
        // The timer dies with this call, so when ShowKeyFunctionEditor returns without running an
        // event loop the answer is never called and shown_ stays false.
        QTimer timer;
        timer.setSingleShot(true);
        shown_ = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (editor_.Skin() != nullptr) {
                shown_ = true;
                answer(*editor_.Skin());
            }
            // An answer that does not close the window, such as the reopening in the mouse repeat
            // case, would otherwise leave ShowKeyFunctionEditor waiting.
            if (editor_.isVisible()) editor_.reject();
        });
        // Zero delay still waits for an event loop, so the answer runs from within
        // ShowKeyFunctionEditor and not here.
        timer.start(0);
        const KeyFunctionEditor::Request request{QStringLiteral(VT_BUILT_SKINS_DIR),
                                                 QString::fromLatin1(kSkinFiles[mode]), mode,
                                                 QRect(0, 0, 800, 600), false};
        return editor_.ShowKeyFunctionEditor(request, record, smartKey);
    }

    template <class T>
    T* Control(const char* name) {
        return editor_.findChild<T*>(QString::fromLatin1(name));
    }
    KeyEdit* TheKeyEdit() { return editor_.ModePage()->KeyEditControl(); }
    // The state is set before the element fires, so whatever the press triggers already sees the
    // new check mark.
    static void Click(skin::SkinPage& page, std::string_view name, bool checked) {
        page.SetElementChecked(name, checked);
        page.FireElement(name);
    }
    // textEdited is what typing emits and setText does not, so it is sent by hand to make the
    // editor react as to a user.
    static void Type(NumberEdit* edit, const char* text) {
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(text));
        emit edit->textEdited(edit->text());
    }
    // A store of `names`, each macro pressing and releasing key A once more than the one before.
    void FillStore(std::initializer_list<const char16_t*> names) {
        store_.LoadStore();
        // n counts the press and release pairs, so the macros hold 2, 4 and 6 items in turn; the
        // select-macro case tells them apart by that size.
        int n = 1;
        for (const char16_t* name : names) {
            // AddMacro gives the slot; the items are then written to the current macro, and
            // StoreCurrent puts it in that slot.
            const int slot = store_.AddMacro(name);
            std::vector<MacroItem> items;
            for (int i = 0; i < n; ++i) {
                items.push_back(MacroItem::KeyPress(kKeyA));
                items.push_back(MacroItem::KeyRelease(kKeyA));
            }
            store_.Current().block.SetItems(items);
            store_.StoreCurrent(slot);
            ++n;
        }
        ASSERT_TRUE(store_.SaveStore());
    }

    // Declaration order matters: store_ builds its path from dir_, and since members are destroyed
    // in reverse, editor_ goes before the store it points to.
    test::TempDir dir_;
    Localisation localisation_;
    macros::MacroStore store_{dir_.path() / "macro.ryn"};
    KeyFunctionEditor editor_;
    QStringList popupTexts_;
    int popupChoice_ = -1;
    bool shown_ = false;
};

// Whatever was changed in the window, cancelling (either way) or a block that cannot be built
// gives back the record and the smart-key value untouched, byte for byte.
TEST_F(KeyEditorTest, CancelLeavesTheAssignmentAsItWas) {
    FillStore({u"One", u"Two"});
    struct Case {
        int mode;
        std::function<void(KeyEditorTest&, skin::SkinPage&)> edit;
        const char* close;
    };
    // Each row makes an edit in the window and then fires the named element. The OK rows first
    // take away what a block needs, so they must end like a cancel.
    const Case cases[] = {
        {0,
         [](KeyEditorTest& t, skin::SkinPage& p) {
             // F5 with Shift differs from the record's Ctrl+Alt+A, so an edit that leaked through
             // would show up in the comparison.
             t.TheKeyEdit()->SetKeyItem(MacroItem::KeyPress(kKeyF5));
             Click(p, "Shift", true);
         },
         "BUTTON_CANCEL"},
        {0, [](KeyEditorTest&, skin::SkinPage& p) { Click(p, "None", true); }, "BUTTON_EXIT"},
        // Neither key nor modifier: nothing to build.
        {0,
         [](KeyEditorTest& t, skin::SkinPage& p) {
             // The record loads with key A, Ctrl and Alt, so the key and the modifiers have to be
             // cleared before nothing is left.
             t.TheKeyEdit()->SetKeyItem(MacroItem{});
             for (const char* m : {"Ctrl", "Shift", "Alt", "Win+"}) Click(p, m, false);
         },
         "BUTTON_OK"},
        {1,
         [](KeyEditorTest& t, skin::SkinPage& p) {
             // The choice must be set before the element fires, because the popup callback reads
             // it then; 2 is the third entry.
             t.popupChoice_ = 2;
             p.FireElement("btn");
             Type(t.Control<NumberEdit>("speed"), "77");
         },
         "BUTTON_CANCEL"},
        {2,
         [](KeyEditorTest& t, skin::SkinPage&) {
             t.TheKeyEdit()->SetKeyItem(MacroItem::KeyPress(kKeyF5));
         },
         "BUTTON_EXIT"},
        // A key repeat without a key: nothing to build.
        {2, [](KeyEditorTest& t, skin::SkinPage&) { t.TheKeyEdit()->SetKeyItem(MacroItem{}); },
         "BUTTON_OK"},
        {5,
         [](KeyEditorTest& t, skin::SkinPage& p) {
             t.popupChoice_ = 1;
             p.FireElement("Macro Select");
             Click(p, "Repeat Break", true);
         },
         "BUTTON_CANCEL"},
        {6,
         [](KeyEditorTest& t, skin::SkinPage&) { Type(t.Control<NumberEdit>("Smart Key"), "9"); },
         "BUTTON_EXIT"},
    };
    for (const Case& c : cases) {
        KeyFunctionRecord record{};
        record.SetName(u"One");
        // Places 0 and 2 are Ctrl and Alt, matching the codes 0x0100 and 0x0400 in the items
        // below.
        record.settings.modifiers = {1, 0, 1, 0};
        record.block.SetKind(macros::FunctionKind::HotKey);
        // A hot-key block has five items: four modifier places, empty where unused, and the key
        // press last.
        const std::array<MacroItem, 5> items = {
            MacroItem{0x0100}, {}, MacroItem{0x0400}, {}, MacroItem::KeyPress(kKeyA)};
        record.block.SetItems(items);
        const KeyFunctionRecord before = record;
        std::uint8_t smartKey = 40;
        // An earlier row may have set a choice, which must not carry over into this one.
        popupChoice_ = -1;
        EXPECT_EQ(Run(c.mode, record, &smartKey,
                      [&](skin::SkinPage& page) {
                          c.edit(*this, page);
                          page.FireElement(c.close);
                      }),
                  2)
            << c.mode << " " << c.close;
        // A return of 2 also comes from a window that never opened, so this proves that the edit
        // really ran.
        EXPECT_TRUE(shown_) << c.mode;
        EXPECT_EQ(record, before) << c.mode << " " << c.close;
        EXPECT_EQ(smartKey, 40) << c.mode;
    }
}

TEST_F(KeyEditorTest, HotKeyWithModifiersIsBuiltAndShownBack) {
    KeyFunctionRecord record{};
    record.settings.modifiers = {1, 0, 0, 0};
    const std::array<MacroItem, 5> loaded = {
        MacroItem{0x0100}, {}, {}, {}, MacroItem::KeyPress(kKeyA)};
    record.block.SetItems(loaded);
    EXPECT_EQ(Run(0, record, nullptr,
                  [&](skin::SkinPage& page) {
                      EXPECT_EQ(page.GetElementText("Caption Title"), "ASSIGN A SHORTCUT");
                      EXPECT_EQ(TheKeyEdit()->text(), "A");
                      // the key's name is no small print in its box
                      EXPECT_GE(QFontMetrics(TheKeyEdit()->font()).height() * 2,
                                page.FindElement("Single Key")->main.rect.Height());
                      EXPECT_TRUE(TheKeyEdit()->font().bold());
                      EXPECT_TRUE(page.IsElementChecked("Ctrl"));
                      EXPECT_FALSE(page.IsElementChecked("None"));
                      // "None" clears and locks the modifiers; taking it back restores them.
                      Click(page, "None", true);
                      EXPECT_FALSE(page.IsElementChecked("Ctrl"));
                      EXPECT_FALSE(page.FindElement("Ctrl")->enabled);
                      Click(page, "None", false);
                      EXPECT_TRUE(page.IsElementChecked("Ctrl"));
                      // Ctrl is back from before and Alt is added, so the block must hold 0x0100
                      // and 0x0400 in places 0 and 2, with place 1 empty.
                      Click(page, "Alt", true);
                      TheKeyEdit()->SetKeyItem(MacroItem::KeyPress(kKeyF5));
                      page.FireElement("BUTTON_OK");
                  }),
              1);
    const auto used = record.block.UsedItems();
    ASSERT_EQ(used.size(), 5u);
    EXPECT_EQ(record.block.Kind(), macros::FunctionKind::HotKey);
    EXPECT_EQ(used[0].code, 0x0100);
    EXPECT_EQ(used[1].code, 0);
    EXPECT_EQ(used[2].code, 0x0400);
    EXPECT_EQ(used[4].code, kKeyF5);
    EXPECT_EQ(ComposeCaption(CaptionMode::HotKey, record), "CTRL+ALT+F5");
}

TEST_F(KeyEditorTest, MouseRepeatTakesTheChosenButtonAndTheNumbersInRange) {
    KeyFunctionRecord record{};
    EXPECT_EQ(
        Run(1, record, nullptr,
            [&](skin::SkinPage& page) {
                // A block without items loads as left button, speed and count 0.
                EXPECT_EQ(page.GetElementText("btn"), "Left click");
                EXPECT_EQ(Control<NumberEdit>("speed")->text(), "0");
                popupChoice_ = 1;
                page.FireElement("btn");
                EXPECT_EQ(popupTexts_, (QStringList{"Left click", "Right click", "Middle click"}));
                EXPECT_EQ(page.GetElementText("btn"), "Right click");
                // Both values are out of range: the speed is raised from 1 to 2 and the count is
                // cut from 300 to 255 in the built block.
                Type(Control<NumberEdit>("speed"), "1");
                Type(Control<NumberEdit>("times"), "300");
                page.FireElement("BUTTON_OK");
            }),
        1);
    EXPECT_EQ(record.block.Kind(), macros::FunctionKind::MouseRepeat);
    EXPECT_EQ(record.block.repeatCount, 255);
    const auto used = record.block.UsedItems();
    ASSERT_EQ(used.size(), 4u);
    // The speed becomes the delay between press and release. A fourth item follows, which is
    // counted above but not compared.
    EXPECT_EQ(used[0], MacroItem::MousePress(macros::kMouseRight));
    EXPECT_EQ(used[1], MacroItem::Delay(2));
    EXPECT_EQ(used[2], MacroItem::MouseRelease(macros::kMouseRight));
    EXPECT_EQ(ComposeCaption(CaptionMode::MouseRepeat, record), "Right click");

    // Opened again, the window shows what was built.
    Run(1, record, nullptr, [&](skin::SkinPage& page) {
        EXPECT_EQ(page.GetElementText("btn"), "Right click");
        EXPECT_EQ(Control<NumberEdit>("speed")->text(), "2");
        EXPECT_EQ(Control<NumberEdit>("times")->text(), "255");
    });
}

TEST_F(KeyEditorTest, KeyRepeatRepeatsTheCapturedKey) {
    KeyFunctionRecord record{};
    EXPECT_EQ(Run(2, record, nullptr,
                  [&](skin::SkinPage& page) {
                      EXPECT_EQ(page.GetElementText("Caption Title"), "Keyboard keys");
                      TheKeyEdit()->SetKeyItem(MacroItem::KeyPress(kKeyF5));
                      Type(Control<NumberEdit>("speed"), "30");
                      page.FireElement("BUTTON_OK");
                  }),
              1);
    const auto used = record.block.UsedItems();
    ASSERT_EQ(used.size(), 4u);
    EXPECT_EQ(record.block.Kind(), macros::FunctionKind::KeyRepeat);
    EXPECT_EQ(used[0], MacroItem::KeyPress(kKeyF5));
    EXPECT_EQ(used[1], MacroItem::Delay(30));
    // The count was not typed and stays at the 0 it started with; playing a macro instead raises 0
    // to 1, as checked further down.
    EXPECT_EQ(record.block.repeatCount, 0);
    EXPECT_EQ(ComposeCaption(CaptionMode::KeyRepeat, record), "F5");
}

TEST_F(KeyEditorTest, SelectMacroWithAnEmptyStoreReturnsAtOnce) {
    KeyFunctionRecord record{};
    const KeyFunctionRecord before = record;
    // No window opens, so the empty answer is not run; the return value is the same as for a
    // cancel.
    EXPECT_EQ(Run(5, record, nullptr, [](skin::SkinPage&) {}), 2);
    EXPECT_FALSE(shown_);
    EXPECT_EQ(record, before);
}

TEST_F(KeyEditorTest, SelectMacroGivesTheKeyTheChosenMacro) {
    FillStore({u"A&B", u"-", u"Third"});
    KeyFunctionRecord record{};
    record.SetName(u"-");
    EXPECT_EQ(Run(5, record, nullptr,
                  [&](skin::SkinPage& page) {
                      // The key's own macro is selected at first.
                      EXPECT_EQ(page.GetElementText("Macro Select"), "-");
                      EXPECT_TRUE(page.IsElementChecked("Repeat Times"));
                      popupChoice_ = 0;
                      page.FireElement("Macro Select");
                      // Qt reads & in a menu text as a shortcut mark, so it is doubled to show as
                      // itself, and a lone "-" gets one added. The element's own text keeps the
                      // plain name.
                      EXPECT_EQ(popupTexts_, (QStringList{"A&&B", "-&", "Third"}));
                      EXPECT_EQ(page.GetElementText("Macro Select"), "A&B");
                      Click(page, "Repeat Always", true);
                      page.FireElement("BUTTON_OK");
                  }),
              1);
    EXPECT_EQ(ComposeCaption(CaptionMode::Macro, record), "A&B");
    EXPECT_EQ(record.block.Kind(), macros::FunctionKind::Macro);
    EXPECT_NE(record.block.kind & macros::FunctionBlock::kRepeatUntilPressedBit, 0);
    // The chosen macro's items end up in the block: "A&B" is the first macro, with one press and
    // one release.
    EXPECT_EQ(record.block.UsedItems().size(), 2u);

    // Played a number of times that the key never set, the macro plays at least once.
    record = KeyFunctionRecord{};
    record.SetName(u"Third");
    // Nothing is picked here, so the macro is found by the record's name: the third one, with 3
    // presses and 3 releases.
    EXPECT_EQ(Run(5, record, nullptr, [&](skin::SkinPage& page) { page.FireElement("BUTTON_OK"); }),
              1);
    EXPECT_EQ(record.block.UsedItems().size(), 6u);
    EXPECT_EQ(record.block.repeatCount, 1);
}

TEST_F(KeyEditorTest, SmartKeyValueIsKeptInRangeAndTheRecordUntouched) {
    KeyFunctionRecord record{};
    record.block.SetKind(macros::FunctionKind::SmartKey);
    const KeyFunctionRecord before = record;
    std::uint8_t smartKey = 40;
    EXPECT_EQ(Run(6, record, &smartKey,
                  [&](skin::SkinPage& page) {
                      EXPECT_EQ(Control<NumberEdit>("Smart Key")->text(), "40");
                      EXPECT_EQ(page.GetElementText("Smart Key String2"), "(1-255 ms)");
                      Type(Control<NumberEdit>("Smart Key"), "999");
                      page.FireElement("BUTTON_OK");
                  }),
              1);
    // 999 is cut to the upper limit of 255. The value goes back through the pointer, which is why
    // the record stays equal to its copy.
    EXPECT_EQ(smartKey, 255);
    EXPECT_EQ(record, before);
}

}  // namespace
}  // namespace vt
