/*
 * Pins down the byte form of a macro record and the 16-bit codes of its items. A record is written
 * as name, settings and block into one fixed-size array, and this is checked from two sides:
 * random bytes must come back the same, and known fields must land at known offsets. The other
 * tests cover the rules on top of those bytes, such as the length of names, the range of delays
 * and which items count when two blocks are compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "macro_test_util.h"
#include "macros/function_block.h"
#include "macros/key_function_record.h"
#include "macros/macro_item.h"

namespace vt::macros {
namespace {

// Random bytes can hold values that make no sense in a field, such as a name without terminator or
// an item count above 125. Read and Write must carry them through unchanged, or loading and saving
// would alter data nobody edited.
TEST(KeyFunctionRecord, RoundTripsEveryByte) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // The vector has exactly kSize bytes, as the fixed-size span made from it requires; any
        // other size would be undefined behaviour.
        const auto bytes = samples::RandomBytes(KeyFunctionRecord::kSize, seed);
        const auto record =
            KeyFunctionRecord::Read(std::span<const std::uint8_t, KeyFunctionRecord::kSize>(bytes));
        std::array<std::uint8_t, KeyFunctionRecord::kSize> out{};
        record.Write(out);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), bytes.begin())) << "seed " << seed;
    }
}

// The block is also read and written on its own, without the record around it.
TEST(FunctionBlock, RoundTripsEveryByte) {
    const auto bytes = samples::RandomBytes(FunctionBlock::kSize, 7);
    const auto block =
        FunctionBlock::Read(std::span<const std::uint8_t, FunctionBlock::kSize>(bytes));
    std::array<std::uint8_t, FunctionBlock::kSize> out{};
    block.Write(out);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
}

// The name takes 32 bytes, the settings start at 32 and the block at 46. Items start at 50 with
// two bytes each, so item 124 sits at 50 + 2 * 124 = 298.
TEST(KeyFunctionRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    KeyFunctionRecord record;
    record.SetName(u"A\u20AC");
    record.settings.repeatTimes = 0x11;
    record.settings.recordFlags = 0x22;
    // Four different bytes make a wrong order visible: the lowest, 0x04, comes first at offset 34.
    record.settings.fixedDelay = 0x01020304;
    record.settings.modeTimes = 0x31;
    record.settings.modeUntilPress = 0x32;
    record.settings.modeUntilRelease = 0x33;
    record.settings.noModifier = 0x34;
    record.settings.modifiers = {0x41, 0x42, 0x43, 0x44};
    record.block.kind = 0x88;
    record.block.functionCode = 0x07;
    record.block.repeatCount = 0x05;
    record.block.itemCount = 0x02;
    record.block.items[0].code = 0x2001;
    record.block.items[124].code = 0xC014;

    std::array<std::uint8_t, KeyFunctionRecord::kSize> b{};
    record.Write(b);
    const std::vector<std::pair<std::size_t, std::uint8_t>> expected = {
        {0, 0x41},  {1, 0x00},  {2, 0xAC},   {3, 0x20},  {4, 0x00},  {32, 0x11}, {33, 0x22},
        {34, 0x04}, {35, 0x03}, {36, 0x02},  {37, 0x01}, {38, 0x31}, {39, 0x32}, {40, 0x33},
        {41, 0x34}, {42, 0x41}, {45, 0x44},  {46, 0x88}, {47, 0x07}, {48, 0x05}, {49, 0x02},
        {50, 0x01}, {51, 0x20}, {298, 0x14}, {299, 0xC0}};
    for (const auto& [offset, value] : expected) EXPECT_EQ(b[offset], value) << "offset " << offset;
}

TEST(KeyFunctionRecord, DefaultRecord) {
    std::array<std::uint8_t, KeyFunctionRecord::kSize> b{};
    DefaultRecord().Write(b);
    // The array starts as zeros, so the bytes not set below, among them the name and the items,
    // must be zero as well.
    std::array<std::uint8_t, KeyFunctionRecord::kSize> expected{};
    expected[32] = 1;     // repeatTimes
    expected[33] = 0x05;  // record delays, "Record After"
    expected[34] = 20;    // fixedDelay
    expected[38] = 1;     // modeTimes
    expected[46] = 8;     // kind macro
    expected[47] = 7;     // function code of the macro template
    expected[48] = 1;     // one play
    EXPECT_EQ(b, expected);
}

TEST(KeyFunctionRecord, NamesNeverExceedFifteenCharacters) {
    std::vector<std::uint8_t> bytes(KeyFunctionRecord::kSize, 0);
    // Fills all 16 characters with a to p and leaves no terminator. Name() still stops after 15,
    // and TerminateName then clears the 16th.
    for (std::size_t i = 0; i < 32; i += 2) bytes[i] = 'a' + static_cast<std::uint8_t>(i / 2);
    auto record =
        KeyFunctionRecord::Read(std::span<const std::uint8_t, KeyFunctionRecord::kSize>(bytes));
    EXPECT_EQ(record.Name(), u"abcdefghijklmno");
    record.TerminateName();
    EXPECT_EQ(record.name[15], u'\0');

    record.SetName(u"0123456789ABCDEFGHIJ");
    EXPECT_EQ(record.Name(), u"0123456789ABCDE");
    EXPECT_EQ(record.name[15], u'\0');
    // A short name must also clear what the longer one left: position 5 held the character 5 and
    // would otherwise stay in the written bytes.
    record.SetName(u"ab");
    EXPECT_EQ(record.Name(), u"ab");
    EXPECT_EQ(record.name[5], u'\0');
}

// A delay has 14 bits: 0 is raised to 1, and 20000 is limited to 16383, which gives 0xFFFF. A key
// code with the top bit set, 0x80E9, is stored with 0x1000 in its place as 0x10E9, and its release
// adds 0x4000.
TEST(MacroItem, Codes) {
    struct Case {
        MacroItem item;
        std::uint16_t code;
    };
    const Case cases[] = {
        {MacroItem::MousePress(kMouseLeft), 0x2001},
        {MacroItem::MouseRelease(kMouseLeft), 0x6001},
        {MacroItem::MousePress(kMouseForward), 0x2010},
        {MacroItem::Delay(20), 0xC014},
        {MacroItem::Delay(0), 0xC001},
        {MacroItem::Delay(20000), 0xFFFF},
        {MacroItem::KeyPress(0x04), 0x0004},
        {MacroItem::KeyRelease(0x04), 0x4004},
        {MacroItem::KeyPress(0x80E9), 0x10E9},
        {MacroItem::KeyRelease(0x80E9), 0x50E9},
    };
    for (const auto& c : cases) EXPECT_EQ(c.item.code, c.code);

    // The way back: 0x50E9 splits into release 0x4000, consumer 0x1000 and 0xE9, and KeyCode
    // restores the 0x8000 bit.
    const MacroItem consumer{0x50E9};
    EXPECT_TRUE(consumer.IsRelease());
    EXPECT_EQ(consumer.Source(), ItemSource::Consumer);
    EXPECT_EQ(consumer.KeyCode(), 0x80E9);
    EXPECT_TRUE(MacroItem{0xC014}.IsDelay());
    EXPECT_EQ(MacroItem{0xC014}.DelayMs(), 20);
    EXPECT_EQ(MacroItem{0x3005}.Source(), ItemSource::DeviceFunction);
}

// Repeat count, repeat bit and function code do not affect the comparison, nor does item 50 while
// the count is 2. A different count is enough to make the blocks differ, even though the third
// item is zero in both.
TEST(FunctionBlock, SameContentComparesOnlyTheUsedItems) {
    auto a = samples::MacroRecord(u"a", {0x0004, 0x4004}).block;
    auto b = a;
    b.repeatCount = 9;
    b.kind |= FunctionBlock::kRepeatUntilPressedBit;
    b.functionCode = 1;
    b.items[50].code = 0x1234;  // beyond the count
    EXPECT_TRUE(a.SameContent(b));
    b.itemCount = 3;
    EXPECT_FALSE(a.SameContent(b));
    // A damaged count above 125 is compared within the table.
    a.itemCount = b.itemCount = 200;
    // With the count limited to 125, item 50 now lies inside the compared range, so the 0x1234
    // from above has to be undone first.
    b.items[50] = a.items[50];
    EXPECT_TRUE(a.SameContent(b));
    EXPECT_EQ(a.UsedItems().size(), FunctionBlock::kMaxItems);
}

}  // namespace
}  // namespace vt::macros
