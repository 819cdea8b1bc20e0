// What the key buttons of page 0 show for each kind of assignment.

#include <functional>

#include "device/keyboard/key_templates.h"
#include "keyboard_pages_fixture.h"

namespace vt {
namespace {

using macros::MacroItem;

// The array starts zeroed, so a text shorter than it ends in a null and an empty text gives an
// empty path. The copy is not bounded: the text must fit.
BoundAppPath PathOf(std::u16string_view text) {
    BoundAppPath path{};
    std::copy(text.begin(), text.end(), path.begin());
    return path;
}

// The item must be a known template name, since the result is dereferenced at once.
macros::FunctionBlock Template(std::string_view item) {
    return keyboard::FindKeyTemplate(item)->Block();
}

// Makes blocks by hand for shapes the templates are not used for here, such as a mouse repeat
// without items.
macros::FunctionBlock Block(macros::FunctionKind kind, std::initializer_list<MacroItem> items) {
    macros::FunctionBlock block;
    block.SetKind(kind);
    block.SetItems(std::vector<MacroItem>(items));
    return block;
}

// A hot key: the modifier flags of the editor settings, the key at item 4.
KeyFunctionRecord HotKey(std::array<std::uint8_t, 4> modifiers, bool none, std::uint16_t key) {
    KeyFunctionRecord record;
    // The flags stand for Ctrl, Shift, Alt and Win in this order: {1, 0, 1, 0} shows "CTRL+ALT+A".
    record.settings.modifiers = modifiers;
    // This flag outranks the others: with {1, 1, 0, 0} and None chosen, the caption is just "A".
    record.settings.noModifier = none ? 1 : 0;
    // Items 0 to 3 only bring the key to index 4. They stay default even when modifiers are set,
    // so the names in the caption can come only from the settings.
    record.block = Block(macros::FunctionKind::HotKey, {MacroItem{}, MacroItem{}, MacroItem{},
                                                        MacroItem{}, MacroItem::KeyPress(key)});
    return record;
}

KeyFunctionRecord WithBlock(const macros::FunctionBlock& block) {
    KeyFunctionRecord record;
    record.block = block;
    return record;
}

// The name must fit the record's field. The longest one used has 16 characters, of which the
// caption shows the first 15.
KeyFunctionRecord Macro(std::u16string_view name) {
    KeyFunctionRecord record;
    std::copy(name.begin(), name.end(), record.name.begin());
    record.block = macros::MacroTemplateBlock();
    return record;
}

class KeyCaptions : public test::KeyboardPages {};

TEST_F(KeyCaptions, EachKindOfAssignmentShowsItsText) {
    AttachAndBuild();
    // The launch path is kept beside the record because the profile holds paths in an array of
    // their own, under the same key index.
    struct Case {
        const char* what;
        KeyFunctionRecord record;
        std::u16string launchPath;
        QString shown;
    };
    // A launch shows what follows the last slash or backslash, or its own text if the path is
    // empty. Other functions ignore the path, as the Copy case shows.
    const Case cases[] = {
        {"function name", WithBlock(Template("MouseBtnLeft")), u"", "Left Click"},
        {"launch, Windows path", WithBlock(Template("AssignLaunch")),
         u"C:\\Games\\Racer\\racer.exe", "racer.exe"},
        {"launch, slashes", WithBlock(Template("AssignLaunch")), u"/opt/games/run game",
         "run game"},
        {"launch without a path", WithBlock(Template("AssignLaunch")), u"", "Assign a launch"},
        {"path of another function", WithBlock(Template("Copy")), u"C:\\x.exe", LangText(36)},
        {"hot key", HotKey({1, 0, 1, 0}, false, 0x04), u"", "CTRL+ALT+A"},
        {"hot key, all modifiers", HotKey({1, 1, 1, 1}, false, 0x3A), u"", "CTRL+SHIFT+ALT+WIN+F1"},
        {"hot key, None chosen", HotKey({1, 1, 0, 0}, true, 0x04), u"", "A"},
        {"hot key, modifiers only", HotKey({0, 1, 0, 0}, false, 0), u"", "SHIFT"},
        {"mouse repeat, right",
         WithBlock(Block(macros::FunctionKind::MouseRepeat,
                         {MacroItem::MousePress(macros::kMouseRight), MacroItem::Delay(20)})),
         u"", "Right click"},
        {"mouse repeat, middle",
         WithBlock(Block(macros::FunctionKind::MouseRepeat,
                         {MacroItem::MousePress(macros::kMouseMiddle)})),
         u"", "Middle click"},
        {"mouse repeat, no items", WithBlock(Block(macros::FunctionKind::MouseRepeat, {})), u"",
         "Left click"},
        {"key repeat",
         WithBlock(Block(macros::FunctionKind::KeyRepeat, {MacroItem::KeyPress(0x29)})), u"",
         "Esc"},
        {"macro", Macro(u"Combo"), u"", "Combo"},
        {"macro, full name field", Macro(u"ABCDEFGHIJKLMNOP"), u"", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        keyboard->CurrentRecord().keys[2] = c.record;
        // Written in every case, even when empty, so that no path is left over from the case
        // before.
        keyboard->CurrentRecord().launchPaths[2] = PathOf(c.launchPath);
        // Writing to the record does not touch the buttons; the captions are built again here.
        keyboard->RefreshPage();
        // Key index 2 belongs to "Btn3", as the buttons count from 1. "Btn1" is read as well to
        // show that the change stays with its own key.
        EXPECT_EQ(Text(0, "Btn3"), c.shown) << c.what;
        EXPECT_EQ(Text(0, "Btn1"), "Button off") << c.what;
    }
}

}  // namespace
}  // namespace vt
