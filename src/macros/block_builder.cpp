/*
 * Turns editor choices into the items, kind and repeat count of a function block. The two repeat
 * builders share FillRepeat, while macros and hot keys work on a whole record because they also
 * read its editor settings. Builders that can refuse do so before their first write, which keeps a
 * refused block intact.
 */
#include "macros/block_builder.h"

#include <algorithm>
#include <array>

namespace vt::macros {

namespace {

std::uint8_t Byte(int value, int low) {
    return static_cast<std::uint8_t>(std::clamp(value, low, 255));
}

// The second gap separates the release from the next round's press. Speed 20 and repeat 3 give 3 x
// 40 = 120 ms of delays; speed 0 is raised to 1 and 300 is cut to 255.
void FillRepeat(FunctionBlock& block, FunctionKind kind, MacroItem press, int speed, int repeat) {
    const MacroItem gap = MacroItem::Delay(Byte(speed, 1));
    const std::array<MacroItem, 4> items = {press, gap, press.AsRelease(), gap};
    block.SetKind(kind);
    block.SetItems(items);
    block.repeatCount = Byte(repeat, 0);
}

}  // namespace

// If several flags are set, the order of the tests decides: times first, then until pressed, then
// until released.
PlaybackMode PlaybackModeOf(const EditorSettings& settings) {
    if (settings.modeTimes) return PlaybackMode::Times;
    if (settings.modeUntilPress) return PlaybackMode::UntilPressed;
    if (settings.modeUntilRelease) return PlaybackMode::UntilReleased;
    return PlaybackMode::Times;
}

void SetPlaybackMode(EditorSettings& settings, PlaybackMode mode) {
    settings.modeTimes = mode == PlaybackMode::Times;
    settings.modeUntilPress = mode == PlaybackMode::UntilPressed;
    settings.modeUntilRelease = mode == PlaybackMode::UntilReleased;
}

bool BuildMacroBlock(KeyFunctionRecord& record, std::span<const MacroItem> items) {
    if (items.size() > FunctionBlock::kMaxItems) return false;
    FunctionBlock& block = record.block;
    block.SetKind(FunctionKind::Macro);
    block.SetItems(items);
    // Cleared before the mode is looked at, so the bit ends up set for UntilPressed alone.
    block.kind &= static_cast<std::uint8_t>(~FunctionBlock::kRepeatUntilPressedBit);
    switch (PlaybackModeOf(record.settings)) {
        case PlaybackMode::Times:
            block.repeatCount = record.settings.repeatTimes;
            break;
        case PlaybackMode::UntilPressed:
            block.kind |= FunctionBlock::kRepeatUntilPressedBit;
            break;
        case PlaybackMode::UntilReleased:
            block.repeatCount = 0;
            break;
    }
    return true;
}

void BuildMouseRepeatBlock(FunctionBlock& block, MouseButton button, int speed, int repeat) {
    FillRepeat(block, FunctionKind::MouseRepeat, MacroItem::MousePress(button), speed, repeat);
}

bool BuildKeyRepeatBlock(FunctionBlock& block, MacroItem keyPress, int speed, int repeat) {
    if (keyPress.code == 0) return false;
    FillRepeat(block, FunctionKind::KeyRepeat, keyPress, speed, repeat);
    return true;
}

bool BuildHotKeyBlock(KeyFunctionRecord& record, MacroItem keyPress) {
    const EditorSettings& s = record.settings;
    std::array<MacroItem, 5> items{};
    bool anyModifier = false;
    for (std::size_t i = 0; i < s.modifiers.size(); ++i) {
        if (s.noModifier || !s.modifiers[i]) continue;
        // Slots are positional: a modifier that is not chosen leaves its slot empty instead of
        // closing the gap. With just the second one chosen, the items are empty, modifier, empty,
        // empty, key, and the item count is still 5.
        items[i].code = kHotKeyModifierCodes[i];
        anyModifier = true;
    }
    if (keyPress.code == 0 && !anyModifier) return false;
    items[4] = keyPress;
    record.block.SetKind(FunctionKind::HotKey);
    record.block.SetItems(items);
    record.block.repeatCount = 0;
    return true;
}

}  // namespace vt::macros
