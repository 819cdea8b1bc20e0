// The key-function catalogue: its items against their templates and captions, and choosing a
// function for a key with and without its editor.

#include "app/key_function_catalogue.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <vector>

#include "device/keyboard/key_templates.h"
#include "support/qt_app.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

using macros::FunctionBlock;
using macros::KeyFunctionRecord;

// The lookup result is dereferenced unchecked, so `item` must name a function that has a template;
// a catalogue item with children has none.
FunctionBlock Template(const char* item) {
    return keyboard::FindKeyTemplate(item)->Block();
}

TEST(KeyFunctionCatalogue, LeavesCarryTheTemplateOfTheirCaptionParentsNone) {
    // An item carries no flag for being a parent: it is one when another item names it as its
    // parent, so the inner loop searches the whole catalogue for each item. Having a template and
    // having children must exclude each other, which is why the null test is compared with
    // `hasChildren` directly.
    for (const CatalogueItem& item : KeyFunctionCatalogue()) {
        const keyboard::KeyTemplate* t = keyboard::FindKeyTemplate(item.name);
        bool hasChildren = false;
        for (const CatalogueItem& other : KeyFunctionCatalogue())
            hasChildren |= other.parent == item.name;
        EXPECT_EQ(t == nullptr, hasChildren) << item.name;
        if (t != nullptr) {
            // Both macro items name their blocks "Assign Macro".
            EXPECT_EQ(t->code, t->kind == 8 ? 7 : item.captionRow) << item.name;
        }
        // Top-level items have an empty parent, which would find nothing, so the lookup is made
        // just for the others.
        if (!item.parent.empty()) {
            EXPECT_NE(FindCatalogueItem(item.parent), nullptr) << item.name;
        }
    }
    // The loop checks the items that are there and would not notice one that was dropped; the
    // count does.
    EXPECT_EQ(KeyFunctionCatalogue().size(), 75u);
}

TEST(KeyFunctionCatalogue, MenuShowsCaptionsTreeAndHiddenItems) {
    // QMenu is a widget and needs the application object first. The captions below are English, so
    // the language tables are chosen before the menu is built.
    test::EnsureApplication();
    Localisation localisation{LocalisationSetup{QStringLiteral("en_US.UTF-8"), {}, {}}};
    localisation.ChooseLanguageTables(static_cast<int>(LangId::English));
    // Built without a parent widget, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(BuildKeyFunctionMenu(nullptr));
    EXPECT_EQ(menu->objectName(), "keyFunctionMenu");
    struct Case {
        const char* item;
        const char* caption;
        bool visible;
        bool leaf;
    };
    for (const Case& c :
         {Case{"Macro", "Assign Macro", true, false},
          Case{"MacroSelect", "Select a macro", true, true},
          Case{"Profile", "Profile", false, false}, Case{"DpiShift", "DPI SHIFT", true, true},
          Case{"Max", "Maximized", false, true}, Case{"HotKey", "ASSIGN A SHORTCUT", true, true},
          Case{"KeyboardRepeat", "Keyboard keys", false, true},
          Case{"KeyDisabled", "Button off", true, true}}) {
        // findChild searches the submenus too, so nested items such as "MacroSelect" are found by
        // object name from the top menu.
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr) << c.item;
        EXPECT_EQ(action->text(), c.caption) << c.item;
        EXPECT_EQ(action->isVisible(), c.visible) << c.item;
        EXPECT_EQ(action->menu() == nullptr, c.leaf) << c.item;
        // A leaf's data is its index in the catalogue. Comparing the name found there catches an
        // index that went stale when the catalogue was reordered.
        if (c.leaf) {
            EXPECT_EQ(KeyFunctionCatalogue()[action->data().toUInt()].name, c.item) << c.item;
        }
    }
    // The action belongs to a submenu and that submenu to the top menu, so two steps up the
    // ownership chain prove it sits exactly one level down.
    EXPECT_EQ(menu->findChild<QAction*>("DpiShift")->parent()->parent(), menu.get());
}

// An editor that records its request and answers with `confirm`, marking the scratch.
struct FakeEditor {
    bool confirm = false;
    std::vector<KeyEditorRequest> requests;
    KeyFunctionRecord seen{};
    // The runner captures `this`, so the editor must outlive each use of it. The request and the
    // untouched scratch are recorded first; then the scratch is marked even when the answer is
    // cancel, so a caller that copied it back regardless would show up in the record.
    KeyEditorRunner Runner() {
        return [this](const KeyEditorRequest& r, KeyFunctionRecord& scratch, std::uint8_t*) {
            requests.push_back(r);
            seen = scratch;
            scratch.block.itemCount = 1;
            scratch.block.items[0].code = 0x0004;
            return confirm;
        };
    }
};

// Built anew on each call, so it serves both as the starting record and as the expected value
// after a refusal. Its items 0x0100 and 0x0006 differ from the 0x0004 the fake editor writes.
KeyFunctionRecord NamedAssignment() {
    KeyFunctionRecord record{};
    record.SetName(u"mine");
    record.settings.modifiers[macros::kModCtrl] = 1;
    record.block = Template("HotKey");
    record.block.SetItems(std::vector<macros::MacroItem>{{0x0100}, {0x0006}});
    return record;
}

TEST(KeyFunctionCatalogue, ChoosingAPlainFunctionCopiesItsTemplate) {
    KeyFunctionRecord record = NamedAssignment();
    FakeEditor editor;
    // Three refusals: no record to write to, and two items that change nothing even with a record.
    // The comparison below shows that the record came through them whole.
    EXPECT_FALSE(ChooseKeyFunction("Paste", nullptr, nullptr, editor.Runner()));
    EXPECT_FALSE(ChooseKeyFunction("AssignLaunch", &record, nullptr, editor.Runner()));
    EXPECT_FALSE(ChooseKeyFunction("Dpi", &record, nullptr, editor.Runner()));
    EXPECT_EQ(record, NamedAssignment());
    EXPECT_TRUE(ChooseKeyFunction("Paste", &record, nullptr, editor.Runner()));
    // The block is replaced as a whole while the name, kept outside the block, stays.
    EXPECT_EQ(record.block, Template("Paste"));
    EXPECT_EQ(record.Name(), u"mine");
    // Without smart-key data the smart key is a plain function.
    EXPECT_TRUE(ChooseKeyFunction("SmartKey", &record, nullptr, editor.Runner()));
    EXPECT_EQ(record.block, Template("SmartKey"));
    // The same editor was passed to all the calls above, so one empty list shows that none of them
    // opened it.
    EXPECT_TRUE(editor.requests.empty());
}

TEST(KeyFunctionCatalogue, EditorsGetTheirModeAndCancelLeavesTheAssignment) {
    // The content does not matter here: a pointer that is not null is what makes "SmartKey" open
    // its editor instead of acting as a plain function.
    std::uint8_t smart[16] = {};
    struct Case {
        const char* item;
        const char* skinFile;
        KeyEditorMode mode;
        // Whether the key's name is handed to the editor and survives a confirm; where false, the
        // name is expected empty at both points.
        bool keepsHead;
    };
    for (const Case& c :
         {Case{"HotKey", "skin_shortcut.ini", KeyEditorMode::HotKey, true},
          Case{"MouseBtnRepeat", "skin_fire_button.ini", KeyEditorMode::MouseRepeat, false},
          Case{"KeyboardRepeat", "skin_fire_click.ini", KeyEditorMode::KeyRepeat, false},
          Case{"MacroManagement", "skin_macro_manager.ini", KeyEditorMode::MacroManager, true},
          Case{"MacroSelect", "skin_select_macro.ini", KeyEditorMode::SelectMacro, true},
          Case{"SmartKey", "skin_ayc_mouse_smartkey_delay.ini", KeyEditorMode::SmartKey, false}}) {
        SCOPED_TRACE(c.item);
        const FunctionBlock templateBlock = Template(c.item);
        KeyFunctionRecord record = NamedAssignment();
        FakeEditor editor;
        EXPECT_FALSE(ChooseKeyFunction(c.item, &record, smart, editor.Runner()));
        EXPECT_EQ(record, NamedAssignment()) << "cancel";
        // An assertion that ends the test, as the next lines index the first request.
        ASSERT_EQ(editor.requests.size(), 1u);
        EXPECT_EQ(editor.requests[0].skinFile, c.skinFile);
        EXPECT_EQ(editor.requests[0].mode, c.mode);
        // The editor starts from the key's own block only when it holds the same function.
        const bool same = templateBlock.functionCode == NamedAssignment().block.functionCode;
        // For "HotKey" the function codes match, so the scratch holds the items 0x0100 and 0x0006;
        // an item with another code starts from its template.
        EXPECT_EQ(editor.seen.block, same ? NamedAssignment().block : templateBlock);
        EXPECT_EQ(editor.seen.Name(), c.keepsHead ? u"mine" : u"");

        // The cancelled run left the record at its starting value, so the second run begins from
        // the same state and differs in the answer alone.
        editor.confirm = true;
        EXPECT_TRUE(ChooseKeyFunction(c.item, &record, smart, editor.Runner()));
        EXPECT_EQ(record.block.items[0].code, 0x0004);
        EXPECT_EQ(record.Name(), c.keepsHead ? u"mine" : u"");
    }
    FakeEditor editor;
    editor.confirm = true;
    // Macro management is accepted without a key, unlike "Paste" above, and tells the editor so
    // through a mode of its own.
    EXPECT_TRUE(ChooseKeyFunction("MacroManagement", nullptr, nullptr, editor.Runner()));
    EXPECT_EQ(editor.requests.at(0).mode, KeyEditorMode::MacroManagerNoKey);
    KeyFunctionRecord record = NamedAssignment();
    // An empty std::function throws when called, so the missing runner has to be noticed before
    // the call.
    EXPECT_FALSE(ChooseKeyFunction("HotKey", &record, nullptr, KeyEditorRunner{})) << "no editor";
    EXPECT_EQ(record, NamedAssignment());
}

}  // namespace
}  // namespace vt
