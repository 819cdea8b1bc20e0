/*
 * Checks how edited macros, repeat functions and hot keys become the item codes, kind and repeat
 * count of a function block. Expected codes are written out in hex, so the encoding is tested
 * along with the builders. Where a builder refuses its input, the test also compares the target
 * with a copy taken before, because a refusal must change nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "macro_test_util.h"
#include "macros/block_builder.h"

namespace vt::macros {
namespace {

// Reads only the items in use, so leftovers behind the count need a check of their own.
std::vector<std::uint16_t> Codes(const FunctionBlock& block) {
    std::vector<std::uint16_t> codes;
    for (const auto& item : block.UsedItems()) codes.push_back(item.code);
    return codes;
}

TEST(BuildMacroBlock, PlaybackModeSetsRepeatAndBitSeven) {
    struct Case {
        PlaybackMode mode;
        std::uint8_t kindBefore;
        std::uint8_t expectedKind;
        std::uint8_t expectedRepeat;
    };
    // The kind before the call has bit 7 opposite to the expected one, so each row proves that the
    // bit is really set or cleared. Only Times takes the 6 from the settings; UntilReleased writes
    // 0.
    const Case cases[] = {
        {PlaybackMode::Times, 0x88, 0x08, 6},
        {PlaybackMode::UntilPressed, 0x08, 0x88, 3},  // repeat count left as it was
        {PlaybackMode::UntilReleased, 0x88, 0x08, 0},
    };
    const std::vector<MacroItem> items = {MacroItem::KeyPress(4), MacroItem::Delay(20),
                                          MacroItem::KeyRelease(4)};
    for (const auto& c : cases) {
        // The record starts with five items and gets three, so item 3 holds an old code that has
        // to go.
        KeyFunctionRecord record = samples::MacroRecord(u"m", {1, 2, 3, 4, 5});
        record.block.kind = c.kindBefore;
        record.block.repeatCount = 3;
        record.settings.repeatTimes = 6;
        SetPlaybackMode(record.settings, c.mode);
        ASSERT_TRUE(BuildMacroBlock(record, items));
        EXPECT_EQ(record.block.kind, c.expectedKind);
        EXPECT_EQ(record.block.repeatCount, c.expectedRepeat);
        // A delay is 0xC000 plus the milliseconds, so 20 gives 0xC014. A release is the press code
        // plus 0x4000.
        EXPECT_EQ(Codes(record.block), (std::vector<std::uint16_t>{0x0004, 0xC014, 0x4004}));
        EXPECT_EQ(record.block.items[3].code, 0) << "old items beyond the count are cleared";
    }
}

TEST(BuildMacroBlock, RefusesMoreThan125Items) {
    KeyFunctionRecord record = DefaultRecord();
    const KeyFunctionRecord before = record;
    // 125 items are the most a block takes; one more is refused as a whole, not cut to fit.
    EXPECT_TRUE(BuildMacroBlock(record, std::vector<MacroItem>(125, MacroItem::Delay(5))));
    EXPECT_EQ(record.block.itemCount, 125);
    record = before;
    EXPECT_FALSE(BuildMacroBlock(record, std::vector<MacroItem>(126, MacroItem::Delay(5))));
    EXPECT_EQ(record, before);
}

TEST(BuildRepeatBlocks, PressDelayReleaseDelayWithCaps) {
    FunctionBlock mouse;
    BuildMouseRepeatBlock(mouse, kMouseRight, 30, 7);
    EXPECT_EQ(mouse.Kind(), FunctionKind::MouseRepeat);
    // Each round is press, delay, release, delay, with the same delay twice: 30 ms is 0xC01E.
    EXPECT_EQ(Codes(mouse), (std::vector<std::uint16_t>{0x2002, 0xC01E, 0x6002, 0xC01E}));
    EXPECT_EQ(mouse.repeatCount, 7);

    // Delay and repeat count are both capped at 255, so 400 becomes 0xC0FF and 300 becomes 255.
    BuildMouseRepeatBlock(mouse, kMouseLeft, 400, 300);
    EXPECT_EQ(Codes(mouse), (std::vector<std::uint16_t>{0x2001, 0xC0FF, 0x6001, 0xC0FF}));
    EXPECT_EQ(mouse.repeatCount, 255);

    FunctionBlock key;
    // The code 0x80E9 is stored as 0x10E9 and its release as 0x50E9. A repeat count of 0 is kept
    // as it is.
    ASSERT_TRUE(BuildKeyRepeatBlock(key, MacroItem::KeyPress(0x80E9), 20, 0));
    EXPECT_EQ(key.Kind(), FunctionKind::KeyRepeat);
    EXPECT_EQ(Codes(key), (std::vector<std::uint16_t>{0x10E9, 0xC014, 0x50E9, 0xC014}));
    EXPECT_EQ(key.repeatCount, 0);

    const FunctionBlock before = key;
    // An empty item has no key to repeat, so the call fails and the block keeps its content.
    EXPECT_FALSE(BuildKeyRepeatBlock(key, MacroItem{}, 20, 1));
    EXPECT_EQ(key, before);
}

TEST(BuildHotKeyBlock, ModifierSlotsThenKey) {
    KeyFunctionRecord record = DefaultRecord();
    record.settings.modifiers = {1, 0, 1, 0};
    ASSERT_TRUE(BuildHotKeyBlock(record, MacroItem::KeyPress(0x04)));
    EXPECT_EQ(record.block.Kind(), FunctionKind::HotKey);
    // A set flag at place i gives 0x0100 shifted left by i, so places 0 and 2 give 0x0100 and
    // 0x0400. Clear flags leave a zero in their slot, which keeps the key in the fifth.
    EXPECT_EQ(Codes(record.block), (std::vector<std::uint16_t>{0x0100, 0, 0x0400, 0, 0x0004}));
    EXPECT_EQ(record.block.repeatCount, 0);

    // "None" empties the modifier slots even when flags are left over.
    record.settings.noModifier = 1;
    ASSERT_TRUE(BuildHotKeyBlock(record, MacroItem::KeyPress(0x05)));
    EXPECT_EQ(Codes(record.block), (std::vector<std::uint16_t>{0, 0, 0, 0, 0x0005}));

    // Modifiers alone make a hot key; neither key nor modifier is refused.
    record.settings.noModifier = 0;
    record.settings.modifiers = {0, 0, 0, 1};
    ASSERT_TRUE(BuildHotKeyBlock(record, MacroItem{}));
    EXPECT_EQ(Codes(record.block), (std::vector<std::uint16_t>{0, 0, 0, 0x0800, 0}));
    record.settings.noModifier = 1;
    const KeyFunctionRecord before = record;
    // The flag for the last modifier is still set, but noModifier overrides it, so nothing is left
    // to build from.
    EXPECT_FALSE(BuildHotKeyBlock(record, MacroItem{}));
    EXPECT_EQ(record, before);
}

}  // namespace
}  // namespace vt::macros
