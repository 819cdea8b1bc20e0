/*
 * Tests saving one macro to an exchange file and importing it into a macro store. Encoding and
 * parsing are checked first on bare bytes, then export and import run on files in a temporary
 * directory. An import takes the block and the name from the file but the settings from the
 * store's current record, and returns the new slot or -1. Names must stay unique and within their
 * length, so several tests cover how a colliding name is numbered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_util.h"
#include "macros/exchange_file.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace vt::macros {
namespace {

using Names = std::vector<std::u16string>;

TEST(ExchangeFile, RoundTripsEveryByteWithItsChecksum) {
    // Random bytes in the whole record show any field that reading or encoding would lose or
    // change.
    const auto bytes = samples::RandomBytes(KeyFunctionRecord::kSize, 11);
    const auto record =
        KeyFunctionRecord::Read(std::span<const std::uint8_t, KeyFunctionRecord::kSize>(bytes));
    const auto file = EncodeExchangeFile(record);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin()));
    // The sum starts at 0x9999, runs over the record's bytes and is stored after them at 300 and
    // 301, low byte first.
    const std::uint16_t sum = wire::Sum16(0x9999, bytes);
    EXPECT_EQ(file[300], sum & 0xFF);
    EXPECT_EQ(file[301], sum >> 8);
    EXPECT_EQ(ParseExchangeFile(file), record);

    // An empty record adds nothing to the low byte, so the start value's 0x99 remains.
    EXPECT_EQ(EncodeExchangeFile(KeyFunctionRecord{})[300], 0x99);
}

TEST(ExchangeFile, RejectsWrongLengthOrChecksum) {
    const auto good = EncodeExchangeFile(samples::MacroRecord(u"Fire", {0x2001, 0x6001}));
    std::vector<std::uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);
    std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    auto badSum = good;
    // One copy has a wrong stored sum and the next has wrong content under a correct sum; both
    // must fail.
    badSum[301] ^= 0x01;
    auto damaged = good;
    damaged[60] ^= 0x01;
    EXPECT_TRUE(ParseExchangeFile(good));
    EXPECT_FALSE(ParseExchangeFile(longer));
    EXPECT_FALSE(ParseExchangeFile(shorter));
    EXPECT_FALSE(ParseExchangeFile(badSum));
    EXPECT_FALSE(ParseExchangeFile(damaged));
}

class MacroExchange : public ::testing::Test {
  protected:
    // The window's state: a key's editor settings in the current record.
    void SetUp() override {
        // These values differ from those used in the files, so a test can tell whose settings a
        // new macro received.
        window.settings.repeatTimes = 42;
        window.settings.fixedDelay = 333;
        window.settings.recordFlags = 0x03;
        SetPlaybackMode(window.settings, PlaybackMode::UntilReleased);
        // The current record stands for the open editor, so its settings are the ones an import
        // has to keep.
        store.Current() = window;
    }

    test::TempDir dir;
    MacroStore store{dir / "macro.ryn"};
    KeyFunctionRecord window = DefaultRecord();
    KeyFunctionRecord fire = samples::MacroRecord(u"Fire", {0x2001, 0xC014, 0x6001});
};

TEST_F(MacroExchange, ExportWritesTheCurrentMacro) {
    const auto path = dir / "Fire.macro";
    EXPECT_FALSE(ExportMacro(store, path)) << "no macro";
    samples::Fill(store, {fire});
    EXPECT_FALSE(ExportMacro(store, path)) << "none selected";
    // Export writes the current record, so a macro must be selected first; having one in the store
    // isn't enough.
    store.SelectMacro(0);
    ASSERT_TRUE(ExportMacro(store, path));
    const auto written = ReadFileBytes(path);
    ASSERT_TRUE(written);
    // The expected bytes come from Current(), not from fire, since the current record is what gets
    // exported.
    const auto expected = EncodeExchangeFile(store.Current());
    EXPECT_EQ(*written, std::vector<std::uint8_t>(expected.begin(), expected.end()));

    // A macro without a name or without items is refused, and the checks below make sure that no
    // file is created for it.
    store.Current().SetName(u"");
    EXPECT_FALSE(ExportMacro(store, dir / "unnamed.macro"));
    store.Current().SetName(u"Fire");
    store.Current().block.itemCount = 0;
    EXPECT_FALSE(ExportMacro(store, dir / "empty.macro"));
    EXPECT_FALSE(ReadFileBytes(dir / "unnamed.macro"));
    EXPECT_FALSE(ReadFileBytes(dir / "empty.macro"));
}

TEST_F(MacroExchange, ImportAddsNumberedCopiesAndKeepsTheWindowsSettings) {
    const auto path = dir / "Fire.macro";
    KeyFunctionRecord inFile = fire;
    // The file gets settings unlike the window's, so copying them by mistake would show.
    inFile.settings.repeatTimes = 9;
    inFile.settings.fixedDelay = 1000;
    ASSERT_TRUE(WriteFileAtomic(path, EncodeExchangeFile(inFile)));
    samples::Fill(store, {samples::MacroRecord(u"Fire", {0x0004})});

    // The result is the new slot. "Fire" is taken in slot 0, so the copies get the first free
    // numbers, #1 and #2.
    EXPECT_EQ(ImportMacro(store, path), 1);
    EXPECT_EQ(ImportMacro(store, path), 2);
    EXPECT_EQ(store.Names(), (Names{u"Fire", u"Fire#1", u"Fire#2"}));
    EXPECT_EQ(store.Selection(), 2);
    EXPECT_EQ(store.Slot(2).block, fire.block);
    // Both the stored macro and the current record must have the window's settings, while the
    // block comes from the file.
    EXPECT_EQ(store.Slot(2).settings, window.settings);
    EXPECT_EQ(store.Current().settings, window.settings);
    EXPECT_EQ(store.Current().Name(), u"Fire#2");
    EXPECT_FALSE(ReadFileBytes(store.FilePath())) << "only the store in memory changes";
}

TEST_F(MacroExchange, ImportCutsALongCollidingName) {
    KeyFunctionRecord inFile = fire;
    inFile.SetName(u"ABCDEFGHIJKLMNO");
    samples::Fill(store, {inFile});
    EXPECT_EQ(ImportMacroRecord(store, inFile), 1);
    // A name holds 15 characters here, so the original is cut to 13 to make room for "#1".
    EXPECT_EQ(store.Names()[1], u"ABCDEFGHIJKLM#1");
}

TEST_F(MacroExchange, ImportOfANameItsCutCopyRepeatsFindsAFreeName) {
    KeyFunctionRecord inFile = fire;
    // Cutting this name to 13 characters and adding "#1" gives the same name again, so the search
    // has to go on to "#2".
    inFile.SetName(u"ABCDEFGHIJKLM#1");
    samples::Fill(store, {inFile});
    EXPECT_EQ(ImportMacroRecord(store, inFile), 1);
    EXPECT_EQ(store.Names(), (Names{u"ABCDEFGHIJKLM#1", u"ABCDEFGHIJKLM#2"}));
}

TEST_F(MacroExchange, ImportReusesTheFirstUnnamedMacro) {
    samples::Fill(store, {samples::MacroRecord(u"A", {1}), samples::MacroRecord(u"", {2}),
                          samples::MacroRecord(u"", {3})});
    // Slot 1 is the first without a name and is taken over, so the count stays at three. The other
    // unnamed macro ends up as "New-00001".
    EXPECT_EQ(ImportMacroRecord(store, fire), 1);
    EXPECT_EQ(store.Names(), (Names{u"A", u"Fire", u"New-00001"}));
    EXPECT_EQ(store.Slot(1).block, fire.block);
}

TEST_F(MacroExchange, ImportOfAnUnnamedMacroKeepsItsContent) {
    KeyFunctionRecord unnamed = fire;
    unnamed.SetName(u"");
    samples::Fill(store, {samples::MacroRecord(u"A", {1})});
    // No unnamed slot is free, so a new one is added. It gets a generated name, and that step must
    // not reset the imported block.
    EXPECT_EQ(ImportMacroRecord(store, unnamed), 1);
    EXPECT_EQ(store.Names(), (Names{u"A", u"New-00001"}));
    EXPECT_EQ(store.Slot(1).block, fire.block);
    EXPECT_EQ(store.Current().block, fire.block);
}

TEST_F(MacroExchange, ImportRefusesBadFilesAndAFullStore) {
    const auto path = dir / "bad.macro";
    auto bytes = EncodeExchangeFile(fire);
    // One flipped bit in the record no longer matches the stored sum, so the file is rejected.
    bytes[10] ^= 1;
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_EQ(ImportMacro(store, path), -1);
    EXPECT_EQ(ImportMacro(store, dir / "missing.macro"), -1);
    EXPECT_EQ(store.Count(), 0);
    // A failed import must leave the editor's record untouched as well as the list.
    EXPECT_EQ(store.Current(), window);

    // With every slot in use, even a valid file is refused and nothing is replaced.
    for (int i = 0; i < kMaxMacros; ++i) store.AddMacro(u"");
    const auto good = dir / "good.macro";
    ASSERT_TRUE(WriteFileAtomic(good, EncodeExchangeFile(fire)));
    EXPECT_EQ(ImportMacro(store, good), -1);
    EXPECT_EQ(store.FindByName(u"Fire"), -1);
}

TEST_F(MacroExchange, ExportedFileImportsBackUnderANumberedName) {
    samples::Fill(store, {fire});
    store.SelectMacro(0);
    const auto path = dir / "Fire.macro";
    ASSERT_TRUE(ExportMacro(store, path));
    // The original is still in the store, so its own export comes back as a numbered copy with the
    // same block content.
    EXPECT_EQ(ImportMacro(store, path), 1);
    EXPECT_EQ(store.Names(), (Names{u"Fire", u"Fire#1"}));
    EXPECT_TRUE(store.Slot(1).block.SameContent(store.Slot(0).block));
}

}  // namespace
}  // namespace vt::macros
