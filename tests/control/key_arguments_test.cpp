// The command-line words of a key function that takes parameters build the same record (and
// smart-key delay) as choosing that function in the menu and answering its editor window the
// same way; words that do not fit are refused and change nothing.

#include "control/key_arguments.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>
#include <functional>

#include "app/key_function_catalogue.h"
#include "device/keyboard/key_templates.h"
#include "macros/macro_store.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/key_function_editor.h"
#include "ui/key_editor/number_edit.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

using macros::KeyFunctionRecord;
using macros::MacroItem;

// These are the codes KeyCodeFromName gives for the two keys, so the words "a" and "F5" in the
// cases must end up as these numbers in the record.
constexpr std::uint16_t kKeyA = 0x04;
constexpr std::uint16_t kKeyF5 = 0x3E;

class KeyArgumentsTest : public ::testing::Test {
  public:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        // The language table, the macro store and the pop-up are all in place before a test opens
        // the editor. The pop-up handler captures the fixture and reads popupChoice_ only when it
        // is called, so an answer sets popupChoice_ first and then fires the element that opens
        // the menu.
        localisation_.ChooseLanguageTables(0);
        editor_.SetMacroStore(&store_);
        editor_.SetPopup([this](QMenu*, skin::SkinPage*, skin::SkinButton*,
                                std::function<void(int)> onChoice) { onChoice(popupChoice_); });
        // Three macros, each pressing key A once more than the one before; the second plays
        // three times as stored.
        store_.LoadStore();
        // n drives both the number of press and release pairs and the repeat count. "Second" has n
        // == 2, so it gets two pairs and repeatTimes 3, while "First" and "Third" get one and
        // three pairs and repeatTimes 0. The macros therefore differ in more than name, and
        // picking the wrong one shows up in the record.
        int n = 1;
        for (const char16_t* name : {u"First", u"Second", u"Third"}) {
            const int slot = store_.AddMacro(name);
            std::vector<MacroItem> items;
            for (int i = 0; i < n; ++i)
                items.insert(items.end(),
                             {MacroItem::KeyPress(kKeyA), MacroItem::KeyRelease(kKeyA)});
            store_.Current().block.SetItems(items);
            store_.Current().settings.repeatTimes = n == 2 ? 3 : 0;
            store_.StoreCurrent(slot);
            ++n;
        }
        ASSERT_TRUE(store_.SaveStore());
    }

    // The menu's way: ChooseKeyFunction with the editor window, answered by `answer`.
    bool ThroughEditor(std::string_view name, KeyFunctionRecord& record, std::uint8_t* smartKey,
                       const std::function<void(skin::SkinPage&)>& answer) {
        // ChooseKeyFunction calls this runner when it wants an editor window. The runner hands on
        // the scratch record and delay it was given, not the caller's own.
        const KeyEditorRunner run = [&](const KeyEditorRequest& request, KeyFunctionRecord& scratch,
                                        std::uint8_t* smart) {
            // The answer has to be queued before the window is shown, because
            // ShowKeyFunctionEditor gives back the window's result and nothing after it could
            // still press a button. A zero timer fires once the window's event loop runs.
            QTimer::singleShot(0, &editor_, [&] {
                if (editor_.Skin()) answer(*editor_.Skin());
                // If the answer did not close the window, for instance because OK was not
                // accepted, rejecting it here lets the call return. The result is then not 1, so
                // the test fails instead of hanging.
                if (editor_.isVisible()) editor_.reject();
            });
            const KeyFunctionEditor::Request editorRequest{
                QStringLiteral(VT_BUILT_SKINS_DIR), request.skinFile,
                static_cast<int>(request.mode), QRect(0, 0, 800, 600), false};
            return editor_.ShowKeyFunctionEditor(editorRequest, scratch, smart) == 1;
        };
        return ChooseKeyFunction(name, &record, smartKey, run);
    }

    template <class T>
    T* Control(const char* name) {
        // Looks the control up by object name and type, and gives null when no child matches both,
        // so callers check before use.
        return editor_.findChild<T*>(QString::fromLatin1(name));
    }
    void Type(const char* edit, const char* text) {
        NumberEdit* control = Control<NumberEdit>(edit);
        // A failed ASSERT leaves only this helper. The answer that called it goes on to its next
        // step, with the failure already recorded.
        ASSERT_NE(control, nullptr);
        control->setText(QString::fromLatin1(text));
        // Qt emits textEdited for a user's typing but not for setText, so the signal is sent by
        // hand to let the editor notice the new number.
        emit control->textEdited(control->text());
    }
    void Key(std::uint16_t code) {
        editor_.ModePage()->KeyEditControl()->SetKeyItem(MacroItem::KeyPress(code));
    }
    // The element is checked before it fires, so whatever runs on the click already finds the new
    // state.
    static void Click(skin::SkinPage& page, std::string_view name) {
        page.SetElementChecked(name, true);
        page.FireElement(name);
    }

    // Declaration order matters here: store_ builds its path from dir_, and editor_ is given a
    // pointer to store_. Members are destroyed in reverse, so the editor goes first, then the
    // store, then the directory.
    test::TempDir dir_;
    Localisation localisation_;
    macros::MacroStore store_{dir_.path() / "macro.ryn"};
    KeyFunctionEditor editor_;
    int popupChoice_ = -1;
};

// A key that holds a hot key with Shift, named after no stored macro.
KeyFunctionRecord StartingRecord() {
    // The record is filled on purpose. Both ways start from it, so a leftover name, modifier or
    // item that only one of them clears makes the results differ.
    KeyFunctionRecord record{};
    record.SetName(u"Old");
    record.settings.modifiers = {0, 1, 0, 0};
    record.block = keyboard::FindKeyTemplate("HotKey")->Block();
    const MacroItem items[] = {MacroItem{}, MacroItem{0x0200}, MacroItem{}, MacroItem{},
                               MacroItem::KeyPress(kKeyA)};
    record.block.SetItems(items);
    return record;
}

// Each case runs from the same starting record and delay, once through BuildKeyFunction and once
// through the window. No expected record is written out, as the editor's result is the measure.
TEST_F(KeyArgumentsTest, WordsBuildWhatTheEditorBuilds) {
    struct Case {
        const char* function;
        std::vector<std::string> args;
        std::function<void(KeyArgumentsTest&, skin::SkinPage&)> answer;
    };
    const Case cases[] = {
        {"HotKey",
         {"ctrl+Alt+F5"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             Click(p, "Ctrl");
             Click(p, "Alt");
             // StartingRecord already has Shift set, and the words name the whole set of
             // modifiers, so the window's answer has to take Shift off to match "ctrl+Alt+F5".
             p.SetElementChecked("Shift", false);
             p.FireElement("Shift");
             t.Key(kKeyF5);
             p.FireElement("BUTTON_OK");
         }},
        {"HotKey",
         {"F5"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             // "F5" without modifiers must also drop the Shift of the starting record, which the
             // window does through its None element.
             Click(p, "None");
             t.Key(kKeyF5);
             p.FireElement("BUTTON_OK");
         }},
        {"MouseBtnRepeat",
         {"right", "30", "5"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             // The choice is an index from zero, so 1 is the entry that the word "right" has to
             // match.
             t.popupChoice_ = 1;
             p.FireElement("btn");
             t.Type("speed", "30");
             t.Type("times", "5");
             p.FireElement("BUTTON_OK");
         }},
        {"KeyboardRepeat",
         {"a", "2", "0"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             t.Key(kKeyA);
             t.Type("speed", "2");
             t.Type("times", "0");
             p.FireElement("BUTTON_OK");
         }},
        {"MacroSelect",
         {"Second"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             t.popupChoice_ = 1;
             p.FireElement("Macro Select");
             p.FireElement("BUTTON_OK");
         }},
        {"MacroSelect",
         {"Third", "until-released"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             // Index 2 is the third macro added in SetUp. The word "until-released" answers to the
             // "Repeat Break" element.
             t.popupChoice_ = 2;
             p.FireElement("Macro Select");
             Click(p, "Repeat Break");
             p.FireElement("BUTTON_OK");
         }},
        {"SmartKey",
         {"40"},
         [](KeyArgumentsTest& t, skin::SkinPage& p) {
             t.Type("Smart Key", "40");
             p.FireElement("BUTTON_OK");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + (c.args.empty() ? "" : c.args.front()));
        KeyFunctionRecord byWords = StartingRecord();
        KeyFunctionRecord byEditor = StartingRecord();
        // Both delays start at 7, so a way that fails to store the 40 of the SmartKey case still
        // holds 7 and is caught.
        std::uint8_t smartByWords = 7, smartByEditor = 7;
        const auto error = BuildKeyFunction(c.function, c.args, byWords, &smartByWords, store_);
        ASSERT_FALSE(error) << error->text;
        ASSERT_TRUE(ThroughEditor(c.function, byEditor, &smartByEditor,
                                  [&](skin::SkinPage& page) { c.answer(*this, page); }));
        EXPECT_EQ(byWords, byEditor);
        EXPECT_EQ(smartByWords, smartByEditor);
    }
}

TEST_F(KeyArgumentsTest, WordsThatDoNotFitAreRefusedAndChangeNothing) {
    // Words of the wrong form are a usage error; words that name no such key or macro are not.
    struct Case {
        const char* function;
        std::vector<std::string> args;
        // A fragment to be found in the error text, not the whole message, so the wording around
        // it may change.
        const char* reason;
        bool usage;
    };
    // Several numbers lie just past a limit: 256 is one more than a byte holds. KeyboardRepeat
    // with "256" fails on its last word after two good ones, which would expose a record written
    // word by word.
    const Case cases[] = {
        {"HotKey", {}, "usage", true},
        {"HotKey", {"Ctrl+Nokey"}, "unknown key Nokey", false},
        {"HotKey", {""}, "needs a key or a modifier", true},
        {"MouseBtnRepeat", {"up", "20", "1"}, "left, right or middle", true},
        {"MouseBtnRepeat", {"left", "1", "1"}, "speed", true},
        {"KeyboardRepeat", {"A", "20", "256"}, "times", true},
        {"KeyboardRepeat", {"0x9999", "20", "1"}, "unknown key", false},
        {"MacroSelect", {"Fourth"}, "no macro named Fourth", false},
        {"MacroSelect", {"First", "forever"}, "playback", true},
        {"SmartKey", {"256"}, "0 to 255", true},
        {"MacroManagement", {}, "cannot be assigned", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        KeyFunctionRecord record = StartingRecord();
        std::uint8_t smart = 7;
        const auto error = BuildKeyFunction(c.function, c.args, record, &smart, store_);
        ASSERT_TRUE(error);
        EXPECT_NE(error->text.find(c.reason), std::string::npos) << error->text;
        EXPECT_EQ(error->usage, c.usage) << error->text;
        EXPECT_EQ(record, StartingRecord());
        EXPECT_EQ(smart, 7);
    }
}

TEST(KeyCodeFromName, NamesAndCodes) {
    EXPECT_EQ(KeyCodeFromName("f5"), kKeyF5);
    EXPECT_EQ(KeyCodeFromName("NPAD 7"), 0x5F);
    EXPECT_EQ(KeyCodeFromName("Volume+"), 0x80E9);
    EXPECT_EQ(KeyCodeFromName("0x003E"), kKeyF5);
    // Zero is the answer for a name that is no key. "0x003E" is accepted while "0x3E5", also valid
    // hexadecimal, is not, so being readable as a number is not enough.
    EXPECT_EQ(KeyCodeFromName("0x3E5"), 0);
    EXPECT_EQ(KeyCodeFromName("0x"), 0);
    EXPECT_EQ(KeyCodeFromName("Sparkle"), 0);
}

}  // namespace
}  // namespace vt
