/*
 * Tests the editable list of macro events: loading it from a block, parsing typed delays, and
 * moving, deleting and inserting rows. Most tests use delays of 1, 2, 3 ms and so on, whose codes
 * 0xC001, 0xC002, 0xC003 show where each row went. Selection is checked together with the order,
 * because moves and deletes have to leave the right rows selected for the next step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "macros/event_list.h"

namespace vt::macros {
namespace {

std::vector<std::uint16_t> Codes(const EventList& list) {
    std::vector<std::uint16_t> codes;
    for (const MacroItem item : list.Items()) codes.push_back(item.code);
    return codes;
}

EventList Delays(std::initializer_list<int> ms) {
    EventList list;
    // Row -1 appends, so the events keep the order of the arguments.
    for (int d : ms) list.Insert(-1, DelayEvent(d));
    return list;
}

TEST(EventList, LoadsShownItemsWithTheirTextsAndTags) {
    FunctionBlock block;
    const std::vector<MacroItem> items = {{0x0004}, {0xC014}, {0x3005}, {0x2002},
                                          {0x6010}, {0x0FFF}, {0x4004}};
    block.SetItems(items);
    EventList list;
    // Skipped items don't make loading fail: seven go in, five are shown, and the result is still
    // true.
    EXPECT_TRUE(list.LoadFromBlock(block));
    // the device-function item and the key without a name are skipped
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.At(0).kind, EventKind::KeyPress);
    EXPECT_EQ(list.At(1).text, "20 ms");
    // The upper half of the tag is the item code, here 0xC014.
    EXPECT_EQ(list.At(1).Tag(), 0xC0140002u);
    EXPECT_EQ(list.At(2).text, "Right");
    EXPECT_EQ(list.At(2).kind, EventKind::MousePress);
    EXPECT_EQ(list.At(3).text, "Forward");
    EXPECT_EQ(list.At(3).kind, EventKind::MouseRelease);
    EXPECT_EQ(list.At(4).kind, EventKind::KeyRelease);
    EXPECT_FALSE(list.At(0).text.empty());
}

TEST(EventList, ParsesDelayEditText) {
    const struct {
        const char* text;
        // Numbers are limited to 1..16383, the largest value that fits below the 0xC000 of a delay
        // code, even when the text overflows an integer. Text that isn't a number gives 10. Spaces
        // and a trailing "ms" are accepted, but "12x" is not read as 12.
        int ms;
    } cases[] = {{"0", 1},      {"20000", 16383}, {"abc", 10}, {" 35 ms", 35},
                 {"", 10},      {"-4", 1},        {"12x", 10}, {"99999999999999999999", 16383},
                 {"250ms", 250}};
    for (const auto& c : cases) EXPECT_EQ(ParseDelayText(c.text), c.ms) << c.text;
}

TEST(EventList, MovesSelectedBlocksKeepingTheirOrder) {
    EventList list = Delays({1, 2, 3, 4, 5});
    list.SelectOnly(0);
    // The first row can't go up, so the move is refused and the order stays.
    EXPECT_FALSE(list.MoveSelected(-1));
    EXPECT_EQ(Codes(list), (std::vector<std::uint16_t>{0xC001, 0xC002, 0xC003, 0xC004, 0xC005}));

    // Rows 1 and 3 each change places with the row below, and the selection follows them to 2 and
    // 4.
    list.SelectOnly(1);
    list.SetSelected(3, true);
    EXPECT_TRUE(list.MoveSelected(+1));
    EXPECT_EQ(Codes(list), (std::vector<std::uint16_t>{0xC001, 0xC003, 0xC002, 0xC005, 0xC004}));
    EXPECT_EQ(list.Selected(), (std::vector<int>{2, 4}));
    // Row 4 is the last one, so the whole move is refused although row 2 would have room.
    EXPECT_FALSE(list.MoveSelected(+1));

    // Two neighbouring rows move as one block: the row above them ends up below both.
    list.SelectOnly(1);
    list.SetSelected(2, true);
    EXPECT_TRUE(list.MoveSelected(-1));
    EXPECT_EQ(Codes(list), (std::vector<std::uint16_t>{0xC003, 0xC002, 0xC001, 0xC005, 0xC004}));
    EXPECT_EQ(list.Selected(), (std::vector<int>{0, 1}));
}

TEST(EventList, DeleteMovesTheSelectionToTheFirstRemovedPlace) {
    EventList list = Delays({1, 2, 3, 4});
    list.SelectOnly(1);
    list.SetSelected(2, true);
    EXPECT_TRUE(list.DeleteSelected());
    EXPECT_EQ(Codes(list), (std::vector<std::uint16_t>{0xC001, 0xC004}));
    // Rows 1 and 2 are gone, so row 1 is now the former row 3.
    EXPECT_EQ(list.Selected(), std::vector<int>{1});
    list.SelectOnly(1);
    list.DeleteSelected();
    // The removed row was the last, so the selection falls back to the new last row.
    EXPECT_EQ(list.Selected(), std::vector<int>{0});
    list.DeleteSelected();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.DeleteSelected());
}

TEST(EventList, InsertsMouseEventsBeforeTheRow) {
    EventList list = Delays({1, 2, 3, 4});
    // A click is two events, press and release, inserted together in that order before row 2.
    EXPECT_TRUE(list.InsertMouse(2, kMouseLeft, MouseAction::Click));
    EXPECT_EQ(Codes(list),
              (std::vector<std::uint16_t>{0xC001, 0xC002, 0x2001, 0x6001, 0xC003, 0xC004}));
    EXPECT_TRUE(list.InsertMouse(0, kMouseBackward, MouseAction::Up));
    EXPECT_EQ(list.At(0).item.code, 0x6008);
    EXPECT_EQ(list.At(0).text, "Backward");

    EventList nearlyFull;
    for (int i = 0; i < EventList::kMaxEvents - 1; ++i) nearlyFull.Insert(-1, DelayEvent(1));
    // One place is free but a click needs two, so neither half is inserted. A single press still
    // fits and fills the list.
    EXPECT_FALSE(nearlyFull.InsertMouse(0, kMouseLeft, MouseAction::Click));
    EXPECT_EQ(nearlyFull.Count(), EventList::kMaxEvents - 1);
    EXPECT_TRUE(nearlyFull.InsertMouse(0, kMouseLeft, MouseAction::Down));
    EXPECT_FALSE(nearlyFull.Insert(-1, DelayEvent(1)));
}

}  // namespace
}  // namespace vt::macros
