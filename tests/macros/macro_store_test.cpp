/*
 * Exercises a MacroStore through finding, adding, naming, selecting, deleting and committing
 * macros. The store has to keep its slots, its list of names and its selection in step, next to a
 * current record that is a separate copy and reaches a slot only when it is stored.
 * SetNameAndStore, RenameSlot, StoreCurrent and DeleteMacro refuse an index beyond the macros in
 * use, while SelectMacro answers one by clearing the selection. Most setups go through
 * samples::Fill, which adds a record and then copies it to its slot, because adding alone would
 * drop the record's settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_util.h"
#include "macros/macro_names.h"
#include "macros/macro_store.h"
#include "support/temp_dir.h"

namespace vt::macros {
namespace {

using Names = std::vector<std::u16string>;

// GoogleTest builds a new fixture object for each test, so a test starts with an empty store in
// its own directory.
class MacroStoreTest : public ::testing::Test {
  protected:
    // Must stay above `store`, whose path is built from it. Members are destroyed in reverse
    // order, so the directory also outlives the store.
    test::TempDir dir;
    MacroStore store{dir / "macro.ryn"};
};

// The whole name and its case must match: `Fir` finds nothing and `fire` passes over slot 0. An
// empty name gives the first unnamed slot, 1 and not 3.
TEST_F(MacroStoreTest, FindByNameIsExactAndFindsUnnamed) {
    samples::Fill(store, {samples::MacroRecord(u"Fire", {1}), samples::MacroRecord(u"", {2}),
                          samples::MacroRecord(u"fire", {3}), samples::MacroRecord(u"", {4})});
    EXPECT_EQ(store.FindByName(u"Fire"), 0);
    EXPECT_EQ(store.FindByName(u"fire"), 2);
    EXPECT_EQ(store.FindByName(u"Fir"), -1);
    EXPECT_EQ(store.FindByName(u""), 1);
}

// `b` differs from `a` in name, repeat count and a kind bit, yet both match. A negative start
// works like 0, so -5 finds slot 1; from 2 the search finds the second copy, and 3 is already past
// the last slot.
TEST_F(MacroStoreTest, FindByContentIgnoresRepeatSettingsAndStartsAtFrom) {
    auto a = samples::MacroRecord(u"a", {0x2001, 0xC014, 0x6001});
    auto b = a;
    b.SetName(u"b");
    b.block.repeatCount = 0;
    b.block.kind |= FunctionBlock::kRepeatUntilPressedBit;
    samples::Fill(store, {samples::MacroRecord(u"x", {0x2001}), a, b});
    EXPECT_EQ(store.FindByContent(b.block, -5), 1);
    EXPECT_EQ(store.FindByContent(b.block, 2), 2);
    EXPECT_EQ(store.FindByContent(b.block, 3), -1);
    // These two codes are the beginning of the three in `a`, but the number of items has to agree
    // as well.
    EXPECT_EQ(store.FindByContent(samples::MacroRecord(u"", {0x2001, 0xC014}).block, 0), -1);
}

TEST_F(MacroStoreTest, AddMacroStoresAFreshDefaultRecordUpToOneHundred) {
    std::u16string shownName;
    int listChanges = 0;
    store.SetEvents({.namesChanged = [&] { ++listChanges; },
                     .nameEditText = [&](const std::u16string& text) { shownName = text; }});
    // Old content in the current record shows that AddMacro replaces it with the new macro instead
    // of storing it.
    store.Current() = samples::MacroRecord(u"old", {1, 2});
    EXPECT_EQ(store.AddMacro(u"A very long macro name"), 0);
    EXPECT_EQ(store.Names(), Names{u"A very long mac"});
    EXPECT_EQ(shownName, u"A very long mac");
    KeyFunctionRecord expected = DefaultRecord();
    expected.SetName(u"A very long mac");
    EXPECT_EQ(store.Slot(0), expected);
    EXPECT_EQ(store.Current(), expected);
    EXPECT_GT(listChanges, 0);

    // An empty name is accepted, and so are repeated names, as the loop shows with `m`. Two macros
    // exist already, so i runs from 2 to 99 and also checks that slots are handed out in order.
    // After that both ways of adding return -1.
    EXPECT_EQ(store.AddMacro(u""), 1);
    EXPECT_EQ(store.Slot(1), DefaultRecord());
    for (int i = 2; i < kMaxMacros; ++i) ASSERT_EQ(store.AddMacro(u"m"), i);
    EXPECT_EQ(store.AddMacro(u"one too many"), -1);
    EXPECT_EQ(store.AddFromRecord(u"one too many", DefaultRecord()), -1);
    EXPECT_EQ(store.Count(), 100);
    EXPECT_EQ(store.Names().size(), 100u);
}

// The record's own name and settings are left behind: the name comes from the argument, cut to 15
// characters, and the settings are the defaults, not 999 and 9. A caller that wants the settings
// too has to copy them to the slot afterwards.
TEST_F(MacroStoreTest, AddFromRecordTakesOnlyTheBlock) {
    KeyFunctionRecord key = samples::MacroRecord(u"ignored", {7, 8});
    key.settings.fixedDelay = 999;
    key.settings.repeatTimes = 9;
    const int slot = store.AddFromRecord(u"0123456789abcdefgh", key);
    ASSERT_EQ(slot, 0);
    KeyFunctionRecord expected = DefaultRecord();
    expected.block = key.block;
    expected.SetName(u"0123456789abcde");
    EXPECT_EQ(store.Slot(0), expected);
    EXPECT_EQ(store.Names(), Names{u"0123456789abcde"});
}

TEST_F(MacroStoreTest, NamingAndStoring) {
    samples::Fill(store, {samples::MacroRecord(u"A", {1}), samples::MacroRecord(u"B", {2})});
    store.Current() = samples::MacroRecord(u"cur", {9});
    // With two macros the valid slots are 0 and 1, so 2 is one too far. A refused call must leave
    // the names as they were.
    EXPECT_FALSE(store.SetNameAndStore(1, u""));
    EXPECT_FALSE(store.SetNameAndStore(2, u"X"));
    EXPECT_FALSE(store.SetNameAndStore(-1, u"X"));
    EXPECT_FALSE(store.StoreCurrent(2));
    EXPECT_EQ(store.Names(), (Names{u"A", u"B"}));

    // This stores the whole current record, so slot 1 loses its item 2 and gets the 9. The current
    // record takes the new name as well.
    ASSERT_TRUE(store.SetNameAndStore(1, u"Renamed"));
    EXPECT_EQ(store.Slot(1).Name(), u"Renamed");
    EXPECT_EQ(store.Slot(1).block, samples::MacroRecord(u"", {9}).block);
    EXPECT_EQ(store.Names(), (Names{u"A", u"Renamed"}));

    // The last argument decides whether the current record is renamed along with the slot. Only
    // the name is written: slot 0 keeps its item 1 although the current record holds 9.
    ASSERT_TRUE(store.RenameSlot(0, u"Only the slot", false));
    EXPECT_EQ(store.Current().Name(), u"Renamed");
    ASSERT_TRUE(store.RenameSlot(0, u"Slot and current record", true));
    EXPECT_EQ(store.Names(), (Names{u"Slot and curren", u"Renamed"}));
    EXPECT_EQ(store.Current().name, store.Slot(0).name);
    EXPECT_EQ(store.Slot(0).block.items[0].code, 1);
    EXPECT_FALSE(store.RenameSlot(2, u"nothing", false));
}

// Selecting copies name and block into the current record but not the settings, so the playback
// choices made for the key stay: 3 repeats, not the stored 200.
TEST_F(MacroStoreTest, SelectMacroKeepsTheKeysEditorSettings) {
    KeyFunctionRecord stored = samples::MacroRecord(u"Stored", {0x2001, 0x6001});
    stored.settings.repeatTimes = 200;
    stored.settings.fixedDelay = 900;
    samples::Fill(store, {stored});
    int reloads = 0;
    store.SetEvents({.currentChanged = [&] { ++reloads; }});

    KeyFunctionRecord key = DefaultRecord();
    key.settings.repeatTimes = 3;
    key.settings.modeUntilPress = 1;
    key.settings.modeTimes = 0;
    store.Current() = key;
    store.SelectMacro(0);
    EXPECT_EQ(store.Selection(), 0);
    EXPECT_EQ(store.Current().name, stored.name);
    EXPECT_EQ(store.Current().block, stored.block);
    EXPECT_EQ(store.Current().settings, key.settings);

    // The store has one macro, so slot 5 does not exist. The current record is reset to the
    // default, which counts as a change too, hence two calls of currentChanged.
    store.SelectMacro(5);
    EXPECT_EQ(store.Selection(), -1);
    EXPECT_EQ(store.Current(), DefaultRecord());
    EXPECT_EQ(reloads, 2);
}

// After a deletion the selection must again be a valid index. Removing the selected last of three
// moves it from 2 to 1, and removing the only macro gives -1 with a default current record. In the
// last row the selected m2 slides from 2 to 1 and stays selected.
TEST_F(MacroStoreTest, DeleteMacroAtTheEndsOfTheList) {
    struct Case {
        const char* what;
        int count;
        int selected;
        int deleted;
        Names names;
        int selection;
    };
    const Case cases[] = {
        {"first", 3, 0, 0, {u"m1", u"m2"}, 0},
        {"middle", 3, 1, 1, {u"m0", u"m2"}, 1},
        {"last", 3, 2, 2, {u"m0", u"m1"}, 1},
        {"only", 1, 0, 0, {}, -1},
        {"other than the selected", 3, 2, 0, {u"m1", u"m2"}, 1},
    };
    for (const auto& c : cases) {
        // Each case gets its own store, since a deletion would otherwise carry over to the next
        // case.
        test::TempDir caseDir;
        MacroStore s(caseDir / "macro.ryn");
        for (int i = 0; i < c.count; ++i) {
            const std::u16string name = u"m" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            samples::Fill(s, {samples::MacroRecord(name, {static_cast<std::uint16_t>(i + 1)})});
        }
        s.SelectMacro(c.selected);
        ASSERT_TRUE(s.DeleteMacro(c.deleted)) << c.what;
        EXPECT_EQ(s.Names(), c.names) << c.what;
        EXPECT_EQ(s.Count(), static_cast<int>(c.names.size())) << c.what;
        EXPECT_EQ(s.Selection(), c.selection) << c.what;
        if (c.selection >= 0) {
            EXPECT_EQ(s.Current().Name(), c.names[static_cast<std::size_t>(c.selection)]) << c.what;
        } else {
            EXPECT_EQ(s.Current(), DefaultRecord()) << c.what;
        }
        // Count() is one past the last slot; in the emptied store that is slot 0.
        EXPECT_FALSE(s.DeleteMacro(s.Count())) << c.what;
    }
}

// The two later slots move one place down and the count falls to 2. The old last slot is not
// wiped, so code that walks the slots must stop at Count() and not wait for an empty one.
TEST_F(MacroStoreTest, DeletingMovesTheFollowingSlotsDown) {
    samples::Fill(store, {samples::MacroRecord(u"a", {1}), samples::MacroRecord(u"b", {2}),
                          samples::MacroRecord(u"c", {3})});
    store.DeleteMacro(0);
    EXPECT_EQ(store.Slot(0).block.items[0].code, 2);
    EXPECT_EQ(store.Slot(1).block.items[0].code, 3);
    EXPECT_EQ(store.Slot(2).Name(), u"c") << "the old last slot keeps its stale copy";
    EXPECT_EQ(store.FindByName(u"c"), 1);
}

// The counter does not start again for the next macro. In the second store numbers 1 and 2 are
// taken, so the unnamed slots 0, 2 and 4 get 3, 4 and 5. The result is the number of macros that
// were given a name.
TEST_F(MacroStoreTest, GiveDefaultNamesUsesOneCounterAndSkipsTakenNames) {
    samples::Fill(store, {samples::MacroRecord(u"", {1}), samples::MacroRecord(u"", {2}),
                          samples::MacroRecord(u"", {3})});
    EXPECT_EQ(store.GiveDefaultNames(true), 3);
    EXPECT_EQ(store.Names(), (Names{u"New-00001", u"New-00002", u"New-00003"}));

    MacroStore taken(dir / "other.ryn");
    samples::Fill(taken, {samples::MacroRecord(u"", {1}), samples::MacroRecord(u"New-00002", {2}),
                          samples::MacroRecord(u"", {3}), samples::MacroRecord(u"New-00001", {4}),
                          samples::MacroRecord(u"", {5})});
    taken.SelectMacro(2);
    EXPECT_EQ(taken.GiveDefaultNames(true), 3);
    EXPECT_EQ(taken.Names(),
              (Names{u"New-00003", u"New-00002", u"New-00004", u"New-00001", u"New-00005"}));
    EXPECT_EQ(taken.Current().Name(), u"New-00004") << "the selected entry's current record too";
}

// With false only the selected macro is named. It gets number 1 because slot 0, though unnamed
// too, is left alone and uses up no number.
TEST_F(MacroStoreTest, GiveDefaultNamesForTheSelectionOnly) {
    samples::Fill(store, {samples::MacroRecord(u"", {1}), samples::MacroRecord(u"", {2})});
    EXPECT_EQ(store.GiveDefaultNames(false), 0) << "nothing selected";
    store.SelectMacro(1);
    EXPECT_EQ(store.GiveDefaultNames(false), 1);
    EXPECT_EQ(store.Names(), (Names{u"", u"New-00001"}));
    EXPECT_EQ(store.Current().Name(), u"New-00001");
}

// With 99 numbers taken and one macro unnamed, the search has to include 100; stopping at 99 would
// leave the last macro without a name.
TEST_F(MacroStoreTest, GiveDefaultNamesReachesTheLastNumber) {
    for (int n = 1; n <= 99; ++n)
        samples::Fill(store, {samples::MacroRecord(NewMacroName(n), {1})});
    samples::Fill(store, {samples::MacroRecord(u"", {2})});
    EXPECT_EQ(store.GiveDefaultNames(true), 1);
    EXPECT_EQ(store.Names().back(), u"New-00100");
}

// A commit with no selection or with 126 items is refused without touching the slot, which still
// has its three items.
TEST_F(MacroStoreTest, CommitMacroNeedsASelectionAndAtMost125Items) {
    const std::vector<MacroItem> items = {MacroItem::MousePress(kMouseLeft),
                                          MacroItem::MouseRelease(kMouseLeft)};
    EXPECT_FALSE(store.CommitMacro(items, 4));
    samples::Fill(store, {samples::MacroRecord(u"Fire", {1, 2, 3})});
    store.SelectMacro(0);
    EXPECT_FALSE(store.CommitMacro(std::vector<MacroItem>(126, MacroItem::Delay(1)), 4));
    EXPECT_EQ(store.Slot(0).block.itemCount, 3);

    // New items replace the old ones completely: two are written, and the third place, which held
    // 3, is cleared to 0. The repeat count goes to both the settings and the block, which have to
    // agree.
    ASSERT_TRUE(store.CommitMacro(items, 4));
    EXPECT_EQ(store.Slot(0), store.Current());
    EXPECT_EQ(store.Slot(0).block.itemCount, 2);
    EXPECT_EQ(store.Slot(0).block.items[0].code, 0x2001);
    EXPECT_EQ(store.Slot(0).block.items[2].code, 0);
    EXPECT_EQ(store.Slot(0).settings.repeatTimes, 4);
    EXPECT_EQ(store.Slot(0).block.repeatCount, 4);

    // Without a repeat count the macro plays once, and the earlier 4 must not remain.
    ASSERT_TRUE(store.CommitMacro(items, std::nullopt));
    EXPECT_EQ(store.Slot(0).settings.repeatTimes, 1);
    EXPECT_EQ(store.Slot(0).block.repeatCount, 1);
}

}  // namespace
}  // namespace vt::macros
