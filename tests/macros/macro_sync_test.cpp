/*
 * Checks the two functions that bring a key's macro and the stored macros into line. Both work on
 * the contents of the store's file, save a macro they add, and may rename the key passed in.
 * EnsureStoreHasMacro starts from the key's name, settles a clash with a numbered copy, and
 * returns whether the key was renamed. AdoptDeviceMacro goes by content, gives the key the stored
 * or a new name, and rebuilds most of its settings from its block. A test first writes the file,
 * then calls a function and compares the key, the store in memory and the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_util.h"
#include "macros/macro_store.h"
#include "macros/macro_sync.h"
#include "support/temp_dir.h"

namespace vt::macros {
namespace {

using Names = std::vector<std::u16string>;

// The store's file holds `records`; `store` is a separate object that synchronisation reloads.
class MacroSyncTest : public ::testing::Test {
  protected:
    // Writes through a second store object, so `store` holds nothing until the function under test
    // reloads it. A failing ASSERT_TRUE returns from Save only, not from the test that called it.
    void Save(std::initializer_list<KeyFunctionRecord> records) {
        MacroStore writer(store.FilePath());
        samples::Fill(writer, records);
        ASSERT_TRUE(writer.SaveStore());
    }
    // Reads with a new store, so a macro that was added in memory but never saved does not show up
    // here.
    Names NamesOnDisk() const {
        MacroStore reader(store.FilePath());
        reader.LoadStore();
        return reader.Names();
    }

    test::TempDir dir;
    MacroStore store{dir / "config" / "macro.ryn"};
    // `fire` and `other` share a name but not their items, which is the clash that forces a copy.
    const KeyFunctionRecord fire = samples::MacroRecord(u"Fire", {0x2001, 0xC014, 0x6001});
    const KeyFunctionRecord other = samples::MacroRecord(u"Fire", {0x0004, 0x4004});
};

// The name is free, so the macro is added under it and the result is false: the key keeps its
// name. The slot gets the key's own settings, here 7 repeats and 55 ms, where adoption would store
// the defaults. Adding asks for one refresh.
TEST_F(MacroSyncTest, EnsureAddsAMissingMacroWithTheKeysSettings) {
    Save({samples::MacroRecord(u"Jump", {0x002C, 0x402C})});
    KeyFunctionRecord key = fire;
    key.settings.repeatTimes = 7;
    key.settings.fixedDelay = 55;
    EXPECT_FALSE(EnsureStoreHasMacro(store, key));
    EXPECT_EQ(key.Name(), u"Fire");
    EXPECT_EQ(store.Names(), (Names{u"Jump", u"Fire"}));
    EXPECT_EQ(store.Slot(1).settings, key.settings);
    EXPECT_EQ(store.Slot(1).block, key.block);
    EXPECT_EQ(NamesOnDisk(), (Names{u"Jump", u"Fire"}));
    EXPECT_EQ(store.TakeRefreshRequests(), 1);
}

// The repeat counts differ, 9 stored and 1 in the key, and the key keeps its own. Nothing is
// added, so no refresh is requested.
TEST_F(MacroSyncTest, EnsureLeavesAMatchingMacroAlone) {
    KeyFunctionRecord stored = fire;
    stored.block.repeatCount = 9;  // repeat settings do not count as content
    Save({stored});
    KeyFunctionRecord key = fire;
    EXPECT_FALSE(EnsureStoreHasMacro(store, key));
    EXPECT_EQ(key, fire);
    EXPECT_EQ(store.Names(), Names{u"Fire"});
    EXPECT_EQ(store.TakeRefreshRequests(), 0);
}

// The stored `Fire` is not overwritten. The key takes the name of the copy, so name and content
// agree again on both sides.
TEST_F(MacroSyncTest, EnsureAddsADifferentMacroOfTheSameNameAsACopy) {
    Save({other});
    KeyFunctionRecord key = fire;
    EXPECT_TRUE(EnsureStoreHasMacro(store, key));
    EXPECT_EQ(key.Name(), u"Fire#1");
    EXPECT_EQ(key.block, fire.block);
    EXPECT_EQ(NamesOnDisk(), (Names{u"Fire", u"Fire#1"}));
    EXPECT_EQ(store.Slot(1).block, fire.block);

    // The next time the copy is found by name and content: nothing is added.
    KeyFunctionRecord again = fire;
    EXPECT_TRUE(EnsureStoreHasMacro(store, again));
    EXPECT_EQ(again.Name(), u"Fire#1");
    EXPECT_EQ(NamesOnDisk(), (Names{u"Fire", u"Fire#1"}));
}

// The suffix counts up while a name belongs to other content: #1 and #2 are passed over and #3 is
// free.
TEST_F(MacroSyncTest, EnsureSkipsCopiesHoldingOtherContent) {
    Save({other, samples::MacroRecord(u"Fire#1", {0x0005}),
          samples::MacroRecord(u"Fire#2", {0x0006})});
    KeyFunctionRecord key = fire;
    EXPECT_TRUE(EnsureStoreHasMacro(store, key));
    EXPECT_EQ(key.Name(), u"Fire#3");
    EXPECT_EQ(NamesOnDisk(), (Names{u"Fire", u"Fire#1", u"Fire#2", u"Fire#3"}));
}

// Names hold 15 characters, so the base gives way to the suffix: 13 letters plus `#1`. Cutting the
// joined name at its end would lose the suffix and bring back the clash.
TEST_F(MacroSyncTest, EnsureCutsALongBaseName) {
    KeyFunctionRecord stored = other;
    stored.SetName(u"ABCDEFGHIJKLMNO");
    Save({stored});
    KeyFunctionRecord key = fire;
    key.SetName(u"ABCDEFGHIJKLMNO");
    EXPECT_TRUE(EnsureStoreHasMacro(store, key));
    EXPECT_EQ(key.Name(), u"ABCDEFGHIJKLM#1");
}

// A macro without items and a block of another kind both give false, and nothing is written to the
// file.
TEST_F(MacroSyncTest, EnsureIgnoresEmptyAndNonMacroRecords) {
    Save({});
    KeyFunctionRecord empty = samples::MacroRecord(u"Empty", {});
    KeyFunctionRecord hotKey = fire;
    hotKey.block.SetKind(FunctionKind::HotKey);
    EXPECT_FALSE(EnsureStoreHasMacro(store, empty));
    EXPECT_FALSE(AdoptDeviceMacro(store, hotKey));
    EXPECT_TRUE(NamesOnDisk().empty());
}

// The block decides the mode. With bit 0x80 set in kind it is UntilPressed at either count;
// without it, 5 means five plays and 0 means until released. A count of 0 becomes 1 in
// repeatTimes.
TEST_F(MacroSyncTest, AdoptResetsTheSettingsFromTheBlock) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t repeatCount;
        PlaybackMode mode;
        std::uint8_t repeatTimes;
    };
    const Case cases[] = {
        {0x08, 5, PlaybackMode::Times, 5},
        {0x88, 5, PlaybackMode::UntilPressed, 5},
        {0x08, 0, PlaybackMode::UntilReleased, 1},
        {0x88, 0, PlaybackMode::UntilPressed, 1},
    };
    Save({fire});
    for (const auto& c : cases) {
        KeyFunctionRecord key = fire;
        // The items match the stored `Fire`, so the key must take that name in place of this one.
        key.SetName(u"stale name");
        key.settings.recordFlags = 0x03;
        key.settings.fixedDelay = 999;
        key.settings.noModifier = 1;
        key.settings.modifiers = {1, 1, 0, 0};
        key.block.kind = c.kind;
        key.block.repeatCount = c.repeatCount;
        EXPECT_TRUE(AdoptDeviceMacro(store, key));
        EXPECT_EQ(key.Name(), u"Fire");
        EXPECT_EQ(PlaybackModeOf(key.settings), c.mode);
        // The mode is spread over three flags, and exactly one of them may be set.
        EXPECT_EQ(
            key.settings.modeTimes + key.settings.modeUntilPress + key.settings.modeUntilRelease,
            1);
        EXPECT_EQ(key.settings.repeatTimes, c.repeatTimes);
        // Record flags and fixed delay go back to the default values, whatever the key held
        // before.
        EXPECT_EQ(key.settings.recordFlags, 0x05);
        EXPECT_EQ(key.settings.fixedDelay, 20);
        EXPECT_EQ(key.settings.noModifier, 1) << "bytes past 40 are kept";
        EXPECT_EQ(key.settings.modifiers, (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
    }
    EXPECT_EQ(NamesOnDisk(), Names{u"Fire"});
    // Adoption asks for a refresh even when the macro is already stored and nothing is added: four
    // cases, four requests.
    EXPECT_EQ(store.TakeRefreshRequests(), 4);
}

// For unknown content the key's own name does not count: `second` is called Fire and still gets a
// number. Numbers start at 0 and gaps are filled, so with 0 and 2 taken the first key gets 1 and
// the next one 3.
TEST_F(MacroSyncTest, AdoptNamesUnknownMacrosWithTheFirstFreeNumber) {
    Save({samples::MacroRecord(u"[00000]", {0x0009}), samples::MacroRecord(u"[00002]", {0x000A})});
    KeyFunctionRecord key = fire;
    key.SetName(u"");
    EXPECT_TRUE(AdoptDeviceMacro(store, key));
    EXPECT_EQ(key.Name(), u"[00001]");
    KeyFunctionRecord second = other;
    EXPECT_TRUE(AdoptDeviceMacro(store, second));
    EXPECT_EQ(second.Name(), u"[00003]");
    EXPECT_EQ(NamesOnDisk(), (Names{u"[00000]", u"[00002]", u"[00001]", u"[00003]"}));
    EXPECT_EQ(store.Slot(2).block, fire.block);
    EXPECT_EQ(store.Slot(2).settings, DefaultRecord().settings)
        << "an adopted macro is stored with the default settings";
}

// The stored items run from 100 to 199 and match nothing in `fire`, and there is no room to add
// it. The key is named anyway, so a name given by adoption is no proof that the store has such a
// macro.
TEST_F(MacroSyncTest, AdoptIntoAFullStoreStillNamesTheKey) {
    MacroStore writer(store.FilePath());
    for (int i = 0; i < kMaxMacros; ++i) {
        samples::Fill(writer, {samples::MacroRecord(u"m", {static_cast<std::uint16_t>(i + 100)})});
    }
    ASSERT_TRUE(writer.SaveStore());
    KeyFunctionRecord key = fire;
    EXPECT_TRUE(AdoptDeviceMacro(store, key));
    EXPECT_EQ(key.Name(), u"[00000]");
    EXPECT_EQ(store.Count(), kMaxMacros);
    EXPECT_EQ(store.FindByName(u"[00000]"), -1);
}

// A request both calls refreshRequested and raises a count. TakeRefreshRequests returns that count
// and sets it back to 0, so the second call finds nothing.
TEST_F(MacroSyncTest, RefreshRequestsReachTheEditor) {
    Save({});
    int requests = 0;
    store.SetEvents({.refreshRequested = [&] { ++requests; }});
    KeyFunctionRecord key = fire;
    EnsureStoreHasMacro(store, key);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(store.TakeRefreshRequests(), 1);
    EXPECT_EQ(store.TakeRefreshRequests(), 0);
}

}  // namespace
}  // namespace vt::macros
