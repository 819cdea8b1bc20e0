/*
 * Describes a stored key function as a name and argument words, reading back what the block
 * builders wrote. DescribeKeyFunction picks a reader by the block's kind for repeats, hot keys and
 * macros. What is left is matched by function code, first as a smart key with a delay and then
 * against the template catalogue.
 */
#include "control/key_readback.h"

#include <QString>
#include <array>
#include <cstdio>

#include "device/keyboard/key_templates.h"
#include "platform/key_names.h"

namespace vt {
namespace {

using macros::FunctionKind;
using macros::MacroItem;

// In the order of the record's modifier flags, which HotKey reads by the same index.
constexpr std::array<const char*, 4> kModifiers = {"Ctrl", "Shift", "Alt", "Win"};
// The hot key's key item follows the four modifier slots.
constexpr std::size_t kHotKeyKeyItem = 4;
constexpr std::uint8_t kMacroCode = 7;
constexpr std::uint8_t kSmartKeyCode = 78;

// A key as the key edit names it, or its key code where it has no name.
std::string KeyWord(std::uint16_t keyCode) {
    const KeyName key = KeyNameFromCode(keyCode);
    if (!key.name.empty()) return key.name;
    // "0x", four digits and the closing zero take 7 of the 8 bytes.
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", keyCode);
    return code;
}

// One button is named even if several bits are set: right goes before middle, and left is the
// answer when neither is set.
std::string ButtonWord(std::uint8_t buttons) {
    if (buttons & macros::kMouseRight) return "right";
    if (buttons & macros::kMouseMiddle) return "middle";
    return "left";
}

// Button or key, ms between presses, plays: the pattern the repeat builders write.
KeyFunctionWords Repeat(const macros::FunctionBlock& block) {
    const auto used = block.UsedItems();
    const bool mouse = block.Kind() == FunctionKind::MouseRepeat;
    KeyFunctionWords out{mouse ? "MouseBtnRepeat" : "KeyboardRepeat", {}};
    // Item 0 holds the press and item 1 the delay. A block with fewer items reads as a zeroed
    // press or a delay of 0.
    const MacroItem press = used.empty() ? MacroItem{} : used[0];
    out.args.push_back(mouse ? ButtonWord(press.MouseButtons()) : KeyWord(press.KeyCode()));
    out.args.push_back(std::to_string(used.size() > 1 ? used[1].DelayMs() : 0));
    out.args.push_back(std::to_string(block.repeatCount));
    return out;
}

KeyFunctionWords HotKey(const macros::KeyFunctionRecord& record) {
    std::string combo;
    // Each modifier brings its own "+". With a key, "Ctrl+Shift+" becomes "Ctrl+Shift+F5"; without
    // one, the last "+" is taken off again.
    for (std::size_t i = 0; i < kModifiers.size(); ++i)
        if (!record.settings.noModifier && record.settings.modifiers[i])
            combo += std::string(kModifiers[i]) + "+";
    const auto used = record.block.UsedItems();
    if (used.size() > kHotKeyKeyItem && used[kHotKeyKeyItem].code != 0)
        combo += KeyWord(used[kHotKeyKeyItem].KeyCode());
    else if (!combo.empty())
        combo.pop_back();
    return {"HotKey", {combo}};
}

KeyFunctionWords Macro(const macros::KeyFunctionRecord& record) {
    const std::u16string name = record.Name();
    const macros::FunctionBlock& block = record.block;
    std::string playback = "times";
    // The bit is tested before the count, so a block with the bit set reads as until-pressed even
    // when its count is 0.
    if (block.kind & macros::FunctionBlock::kRepeatUntilPressedBit)
        playback = "until-pressed";
    else if (block.repeatCount == 0)
        playback = "until-released";
    return {"MacroSelect", {QString::fromStdU16String(name).toStdString(), playback}};
}

}  // namespace

KeyFunctionWords DescribeKeyFunction(const macros::KeyFunctionRecord& record,
                                     const std::uint8_t* smartKey) {
    const macros::FunctionBlock& block = record.block;
    switch (block.Kind()) {
        case FunctionKind::MouseRepeat:
        case FunctionKind::KeyRepeat:
            return Repeat(block);
        case FunctionKind::HotKey:
            return HotKey(record);
        case FunctionKind::Macro:
            // A block of the macro kind with another function code is looked up in the catalogue
            // like a plain function.
            if (block.functionCode == kMacroCode) return Macro(record);
            break;
        default:
            break;
    }
    // Without a delay pointer the smart key falls to the catalogue search and comes back with no
    // arguments.
    if (block.functionCode == kSmartKeyCode && smartKey != nullptr)
        return {"SmartKey", {std::to_string(*smartKey)}};
    for (const keyboard::KeyTemplate& t : keyboard::KeyTemplates())
        if (t.code == block.functionCode) return {std::string(t.item), {}};
    return {};
}

}  // namespace vt
