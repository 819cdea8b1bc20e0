/*
 * Checks the macro store's file format and how the store treats its file. The first tests handle
 * bytes alone, passing them through ParseStoreFile and EncodeStoreFile, while the StoreLoading
 * tests drive MacroStore through LoadStore and SaveStore in a temporary folder. The file is an
 * image of fixed size followed by a two-byte sum, so a test that changes the image must call
 * SetChecksum afterwards unless a wrong sum is the point. Malformed and missing files end as an
 * empty store on disk, but a file that cannot be read must stay untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_util.h"
#include "macros/macro_store.h"
#include "macros/store_file.h"
#include "platform/atomic_file.h"
#include "platform/file_notice.h"
#include "support/temp_dir.h"

namespace vt::macros {
namespace {

// Stores the sum of the first bodySize bytes right behind them, low byte first: 0x1234 becomes 34
// 12. The vector must already hold bodySize + 2 bytes, and a later change to the body makes the
// sum stale.
void SetChecksum(std::vector<std::uint8_t>& file, std::size_t bodySize) {
    const std::uint16_t sum = wire::Sum16(kStoreChecksumStart, std::span(file).first(bodySize));
    file[bodySize] = static_cast<std::uint8_t>(sum);
    file[bodySize + 1] = static_cast<std::uint8_t>(sum >> 8);
}

// A valid file with `count` macros and random bytes in every slot, stale ones included.
std::vector<std::uint8_t> RandomStoreFile(std::uint16_t count, unsigned seed) {
    auto file = samples::RandomBytes(kStoreFileSize, seed);
    // The count takes two bytes, low byte first. With the high byte fixed at zero, counts up to
    // 255 come out right: 57 gives 39 00.
    file[0] = static_cast<std::uint8_t>(count);
    file[1] = 0;
    SetChecksum(file, StoreImage::kSize);
    return file;
}

TEST(StoreFile, EmptyImageHasTheStartChecksum) {
    const auto file = EncodeStoreFile(StoreImage{});
    // 30002 bytes of image plus 2 of checksum.
    ASSERT_EQ(file.size(), 30004u);
    EXPECT_EQ(file[30002], 0xDB);
    EXPECT_EQ(file[30003], 0xDB);
}

TEST(StoreFile, RoundTripsEveryByte) {
    // 100 is the highest count accepted; 101 is refused in the next test.
    for (const std::uint16_t count : {0, 1, 57, 100}) {
        const auto file = RandomStoreFile(count, count + 1u);
        const auto image = ParseStoreFile(file);
        ASSERT_TRUE(image) << count;
        EXPECT_EQ(image->count, count);
        // Equal bytes show that slots past the count survive too, since the random data fills them
        // as well.
        EXPECT_EQ(EncodeStoreFile(*image), file) << count;
    }
}

// Each bad file differs from the good one in a single respect, so no other check can hide a
// missing one.
TEST(StoreFile, RejectsWrongLengthCountOrChecksum) {
    const auto good = RandomStoreFile(3, 9);
    auto longer = good;
    longer.push_back(0);  // checksum over the first 30002 bytes still right
    std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    auto overFull = good;
    overFull[0] = 101;
    // The sum is made right again, which leaves the count of 101 as the only reason to refuse the
    // file.
    SetChecksum(overFull, StoreImage::kSize);
    auto damaged = good;
    damaged[1234] ^= 0x40;
    auto badSum = good;
    badSum[30003] ^= 1;

    EXPECT_TRUE(ParseStoreFile(good));
    for (const auto* bad : {&longer, &shorter, &overFull, &damaged, &badSum}) {
        EXPECT_FALSE(ParseStoreFile(*bad));
    }
    EXPECT_FALSE(ParseStoreFile({}));
}

class StoreLoading : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Initialised from dir, so it must stay declared after it. The "config" folder is not created
    // here; saving has to do that.
    std::filesystem::path file = dir / "config" / "macro.ryn";
};

TEST_F(StoreLoading, MissingFileGivesAnEmptyStoreWrittenAtOnce) {
    MacroStore store(dir / "config" / "macro.ryn");
    store.LoadStore();
    EXPECT_EQ(store.Count(), 0);
    // SaveStore was never called, so the file found here was written by LoadStore itself.
    const auto written = ReadFileBytes(store.FilePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, EncodeStoreFile(StoreImage{}));
}

TEST_F(StoreLoading, BadFilesAreReplacedByAnEmptyStore) {
    const auto good = RandomStoreFile(2, 4);
    auto longer = good;
    longer.push_back(0);
    auto overFull = good;
    overFull[0] = 101;
    SetChecksum(overFull, StoreImage::kSize);
    auto damaged = good;
    // Hits the low byte of the stored sum and leaves the image as it was.
    damaged[30002] ^= 0xFF;

    const std::filesystem::path path = dir / "macro.ryn";
    for (const auto* bad : {&longer, &overFull, &damaged}) {
        // Written anew in each round, because the round before left a valid empty store at this
        // path.
        ASSERT_TRUE(WriteFileAtomic(path, *bad));
        MacroStore store(path);
        // The store starts with a macro, so the checks below show that loading drops what was in
        // memory and does not just leave an empty store empty.
        samples::Fill(store, {samples::MacroRecord(u"left over", {1})});
        store.LoadStore();
        EXPECT_EQ(store.Count(), 0);
        EXPECT_TRUE(store.Names().empty());
        EXPECT_EQ(ReadFileBytes(path), EncodeStoreFile(StoreImage{}));
    }
}

TEST_F(StoreLoading, AFileThatCannotBeReadIsLeftAsItIsAndNamedOnce) {
    std::vector<std::string> notices;
    // The sink holds a reference to the local vector and must be taken out again before the test
    // ends.
    SetFileNoticeSink([&notices](const std::string& text) { notices.push_back(text); });
    // Paths whose reading fails for any user, root included: a folder in place of the file
    // (EISDIR) and a link to itself (ELOOP).
    const struct {
        const char* what;
        void (*make)(const std::filesystem::path&);
        std::filesystem::file_type type;
    } cases[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         std::filesystem::file_type::directory},
        {"link loop",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); },
         std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        // A folder for each case keeps the paths apart. The link's target is just its own file
        // name, which resolves within that folder back to the link.
        const std::filesystem::path path = dir / c.what / "macro.ryn";
        std::filesystem::create_directories(path.parent_path());
        c.make(path);
        MacroStore store(path);
        store.LoadStore();
        EXPECT_TRUE(store.Unreadable());
        EXPECT_EQ(store.Count(), 0) << "an empty library in memory";
        EXPECT_GE(store.AddMacro(u"Typed"), 0);
        // After a failed read, saving is refused even though macros can still be added in memory;
        // otherwise the unread file would be overwritten.
        EXPECT_FALSE(store.SaveStore());
        // A second failed load must not add a second notice.
        store.LoadStore();
        // symlink_status looks at the link itself; following it would fail on the loop.
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), c.type) << "left as it is";
        ASSERT_EQ(notices.size(), 1u) << "once a run";
        EXPECT_NE(notices[0].find(path.string()), std::string::npos) << notices[0];
    }
    SetFileNoticeSink({});
}

TEST_F(StoreLoading, LoadsAndListsNamesWithTheSixteenthUnitCleared) {
    StoreImage image;
    image.count = 2;
    image.records[0] = samples::MacroRecord(u"Fire", {0x2001, 0x6001});
    // All sixteen units are filled, so the loader has to clear the last one, and the name is
    // listed with fifteen x's.
    image.records[1].name.fill(u'x');  // no terminator
    image.records[2].name.fill(u'y');  // past the count: not listed, not touched
    const std::filesystem::path path = dir / "macro.ryn";
    ASSERT_TRUE(WriteFileAtomic(path, EncodeStoreFile(image)));

    MacroStore store(path);
    int notified = 0;
    store.SetEvents({.namesChanged = [&] { ++notified; }});
    store.LoadStore();
    EXPECT_EQ(store.Names(), (std::vector<std::u16string>{u"Fire", u"xxxxxxxxxxxxxxx"}));
    EXPECT_EQ(store.Slot(1).name[15], u'\0');
    EXPECT_EQ(store.Slot(2).name[15], u'y');
    EXPECT_EQ(store.Slot(0), image.records[0]);
    // One notification for the whole load, not one for each name.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store.Selection(), -1);
}

TEST_F(StoreLoading, SaveCreatesTheFolderAndWritesTheWholeImage) {
    MacroStore store(file);
    samples::Fill(store, {samples::MacroRecord(u"One", {4}), samples::MacroRecord(u"Two", {5})});
    store.DeleteMacro(0);  // leaves a stale copy of "Two" in slot 1
    ASSERT_TRUE(store.SaveStore());
    const auto written = ReadFileBytes(file);
    ASSERT_TRUE(written);
    // The whole image is compared, stale slot included, not just the macros in use.
    EXPECT_EQ(*written, EncodeStoreFile(store.Image()));
    const auto image = ParseStoreFile(*written);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->count, 1);
    EXPECT_EQ(image->records[1].Name(), u"Two");

    // A fresh store lists a single "Two": the copy in slot 1 is in the file but lies past the
    // count.
    MacroStore reloaded(file);
    reloaded.LoadStore();
    EXPECT_EQ(reloaded.Names(), std::vector<std::u16string>{u"Two"});
}

TEST_F(StoreLoading, UnwritableFileLeavesTheStoreWorking) {
    // A plain file stands where the folder should be, so nothing can be created below it, even by
    // root.
    ASSERT_TRUE(WriteFileAtomic(dir / "blocker", std::string_view("x")));
    MacroStore store(dir / "blocker" / "macro.ryn");
    store.LoadStore();
    EXPECT_FALSE(store.SaveStore());
    // 0 is the index of the new macro, the first in an empty store.
    EXPECT_EQ(store.AddMacro(u"Still works"), 0);
}

}  // namespace
}  // namespace vt::macros
