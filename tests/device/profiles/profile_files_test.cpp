// Profile files on disk: the defaults byte for byte, damaged files replaced, the active-profile
// ini file, and transfers between the kinds.

#include <gtest/gtest.h>

#include <fstream>

#include "device/keyboard/key_templates.h"
#include "device/profiles/profile_set.h"
#include "platform/atomic_file.h"
#include "platform/file_notice.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using profiles::KeyboardProfile;
using profiles::PadProfile;
using profiles::ProfileSet;

// Checks how profile records travel between memory and disk, against expected files built here
// byte by byte instead of by the encoder under test. Small byte helpers feed two builders, one for
// each kind of profile, and the tests compare the builders' output with what the profile sets
// write or replace. The fixture points a keyboard set and a pad set at one temporary folder, so a
// test can also show that each set leaves the other's files alone. Numbers are stored low byte
// first, and inner checksums are filled in before the sum over the whole file, which covers them.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The sum begins at the caller's start value and is cut to 16 bits, so a block of zeros gives back
// the start value itself. The range ends before from + n, which keeps a checksum stored right
// behind the block out of its own sum.
unsigned Sum(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t n, unsigned start) {
    unsigned sum = start;
    for (std::size_t i = from; i < from + n; ++i) sum += b[i];
    return sum & 0xFFFF;
}
// Each character takes two bytes, and the high one keeps the zero the vector was filled with. The
// index counts from 0 and the name from 1, so index 2 gives PROFILE3.
void PutName(std::vector<std::uint8_t>& b, int index) {
    const std::string name = "PROFILE" + std::to_string(index + 1);
    for (std::size_t i = 0; i < name.size(); ++i) b[2 * i] = static_cast<std::uint8_t>(name[i]);
}

// Put32 stores the low byte first, so 0x007FFF lies in the file as FF 7F 00 00.
constexpr std::uint32_t kColours[9] = {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FF00, 0xFF0000,
                                       0xFFFF00, 0xFF00FF, 0xFFFFFF, 0x000000};

// The keyboard's default file, laid out here from the file's table of offsets.
std::vector<std::uint8_t> ExpectedKeyboardDefaults(int index) {
    // Lighting modes: colour r g b, effect, random, direction, speed, count, time, brightness.
    const std::uint8_t modes[5][11] = {{0xFF, 0x00, 0x00, 8, 1, 0, 1, 0, 0, 0, 3},
                                       {0x00, 0x7F, 0xFF, 1, 0, 0, 1, 0, 0, 0, 3},
                                       {0x00, 0xFF, 0x00, 3, 0, 0, 1, 0, 0, 0, 3},
                                       {0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 3},
                                       {0xFF, 0x7F, 0x00, 5, 0, 0, 1, 0, 0, 0, 3}};
    // Bytes that nothing below sets stay zero, and the comparison expects those zeros on disk as
    // well.
    std::vector<std::uint8_t> b(17104, 0);
    PutName(b, index);
    const std::uint8_t keyDisabled[3] = {7, 77, 1};
    for (int k = 0; k < 5; ++k) {
        std::copy_n(keyDisabled, 3, b.begin() + 1084 + 300 * k + 46);
        std::copy_n(keyDisabled, 3, b.begin() + 13004 + 256 * k);
        // Each 256-byte block holds 254 bytes of content and then their checksum. The content here
        // adds up to 7 + 77 + 1 = 85, so 0x8032 becomes 0x8087, stored as 87 80.
        Put16(b, 13004 + 256 * k + 254, Sum(b, 13004 + 256 * k, 254, 0x8032));
    }
    // This block starts right behind the five key blocks, at 13004 + 5 * 256 = 14284.
    const std::uint8_t start[6] = {0, 0, 1, 1, 3, 0};
    std::copy_n(start, 6, b.begin() + 14284);
    for (int m = 0; m < 5; ++m) std::copy_n(modes[m], 11, b.begin() + 14284 + 6 + 11 * m);
    // The 6 leading bytes and five modes of 11 bytes make the 61 bytes summed here; the modes must
    // be in place first.
    Put16(b, 14284 + 61, Sum(b, 14284, 61, 0x8032));
    // The 1995 bytes before this checksum are all zero, so the sum is just its start value.
    Put16(b, 14347 + 1995, 0x8032);
    Put32(b, 16344, 1);
    Put32(b, 16348, 31);
    const std::uint32_t selected[5] = {0, 1, 3, 4, 5};
    // Three tables follow one another: five rows of 9 colours (36 bytes each) up to 16532, five
    // selected values up to 16552, then ten copies of each mode's 11 bytes up to 17102.
    for (int m = 0; m < 5; ++m) {
        for (int c = 0; c < 9; ++c) Put32(b, 16352 + 36 * m + 4 * c, kColours[c]);
        Put32(b, 16532 + 4 * m, selected[m]);
        for (int e = 0; e < 10; ++e)
            std::copy_n(modes[m], 11, b.begin() + 16552 + 110 * m + 11 * e);
    }
    // This comes last because it covers every byte before it, the inner checksums included. A
    // change to any field above changes this value too.
    Put16(b, 17102, Sum(b, 0, 17102, 0x4A68));
    return b;
}

std::vector<std::uint8_t> ExpectedPadDefaults(int index) {
    std::vector<std::uint8_t> b(1135, 0);
    PutName(b, index);
    const std::uint8_t block[7] = {2, 3, 0, 0, 0, 255, 170};
    std::copy_n(block, 7, b.begin() + 1084);
    // The seven bytes add up to 430, or 0x1AE, so the stored sum is 0x8032 + 0x1AE = 0x81E0.
    Put16(b, 1091, Sum(b, 1084, 7, 0x8032));
    for (int c = 0; c < 9; ++c) Put32(b, 1093 + 4 * c, kColours[c]);
    // The start value is one higher than the keyboard file's, so the two kinds do not share a
    // checksum rule.
    Put16(b, 1133, Sum(b, 0, 1133, 0x4A69));
    return b;
}

// The sets get their folder in the constructor body, before a test can load anything. The folder
// object is declared ahead of both sets, so it is created before them and destroyed after them.
class ProfileFiles : public ::testing::Test {
  protected:
    ProfileFiles() {
        keyboard.SetFolder(dir.path());
        pad.SetFolder(dir.path());
    }
    // Only for files the test expects to be readable, since the result is used without looking
    // whether there is one.
    std::vector<std::uint8_t> File(const std::string& path) { return *ReadFileBytes(path); }

    test::TempDir dir;
    ProfileSet<KeyboardProfile> keyboard{"Config_HVK205.ini", ".HVK205",
                                         profiles::DefaultKeyboardProfile};
    ProfileSet<PadProfile> pad{"Config_HVM205.ini", ".HVM205", profiles::DefaultPadProfile};
};

TEST_F(ProfileFiles, MissingFilesAreWrittenWithTheDefaults) {
    // An index of -1 stands for all five profiles.
    keyboard.Load(-1);
    pad.Load(-1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(File(keyboard.ProfilePath(i)), ExpectedKeyboardDefaults(i)) << i;
        EXPECT_EQ(File(pad.ProfilePath(i)), ExpectedPadDefaults(i)) << i;
    }
    EXPECT_EQ(keyboard.ProfilePath(0), (dir.path() / "Default1.HVK205").string());
    // An index past the last profile gives the bare folder, with no file name made up for it.
    EXPECT_EQ(keyboard.ProfilePath(5), dir.path().string());
}

TEST_F(ProfileFiles, DamagedFilesAreReplacedAndWholeOnesKept) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        // True when the load must accept the file as it is, false when it must put the defaults in
        // its place.
        bool kept;
    };
    // Makes the checksum fit the edited bytes again, so that a case tests something other than the
    // sum.
    const auto resum = [](std::vector<std::uint8_t>& b) {
        Put16(b, 17102, Sum(b, 0, 17102, 0x4A68));
    };
    const Case cases[] = {
        {"renamed, checksum fixed",
         [&](auto& b) {
             // Changes the first letter of the name from P to X, which marks the file's own
             // content in the checks below.
             b[0] = 'X';
             resum(b);
         },
         true},
        {"one byte short", [](auto& b) { b.pop_back(); }, false},
        {"one byte long, sum right",
         [&](auto& b) {
             b[0] = 'X';
             // The sum is fixed before the extra byte is added, so the length is the only thing
             // wrong with this file.
             resum(b);
             b.push_back(0);
         },
         false},
        {"wrong checksum", [](auto& b) { b[100] ^= 1; }, false},
        {"empty", [](auto& b) { b.clear(); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from intact bytes, so damage does not pile up from one case to the
        // next.
        std::vector<std::uint8_t> bytes = ExpectedKeyboardDefaults(2);
        c.damage(bytes);
        ASSERT_TRUE(WriteFileAtomic(keyboard.ProfilePath(2), bytes));
        keyboard.Load(2);
        // A kept file differs from the defaults by its X; a replaced one must equal them again to
        // the last byte.
        EXPECT_EQ(File(keyboard.ProfilePath(2)) == ExpectedKeyboardDefaults(2), !c.kept) << c.what;
        EXPECT_EQ(keyboard[2].name[0] == u'X', c.kept) << c.what;
    }
}

TEST_F(ProfileFiles, ActiveProfileFromTheIniFile) {
    EXPECT_EQ(keyboard.ReadActiveProfile(), 0);
    EXPECT_FALSE(keyboard.ActiveProfileReplaced()) << "a missing file is no replaced value";
    EXPECT_FALSE(std::filesystem::exists(keyboard.IniPath())) << "nothing written without a file";
    // A value counts as replaced when it is empty, not a number, outside the five profiles or
    // absent from an existing file. A stored 0 gives the same result as those but is not a
    // replacement.
    const struct {
        const char* line;
        int expected;
        bool replaced;
    } cases[] = {{"ActiveProfile=3", 3, false},  {"ActiveProfile=", 0, true},
                 {"ActiveProfile=7", 0, true},   {"ActiveProfile=-1", 0, true},
                 {"ActiveProfile=two", 0, true}, {"Other=1", 0, true},
                 {"ActiveProfile=0", 0, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(
            WriteFileAtomic(keyboard.IniPath(), std::string("[Setting]\n") + c.line + "\n"));
        EXPECT_EQ(keyboard.ReadActiveProfile(), c.expected) << c.line;
        EXPECT_EQ(keyboard.ActiveProfileReplaced(), c.replaced) << c.line;
    }
    ASSERT_TRUE(WriteFileAtomic(keyboard.IniPath(), std::string("[Setting]\nActiveProfile=\n")));
    // Called for its effect on the file: reading an unusable value also writes the 0 that was used
    // instead.
    keyboard.ReadActiveProfile();
    const auto text = File(keyboard.IniPath().string());
    EXPECT_NE(std::string(text.begin(), text.end()).find("ActiveProfile=0"), std::string::npos);
    keyboard.WriteActiveProfile(4);
    EXPECT_EQ(keyboard.ReadActiveProfile(), 4);
}

TEST_F(ProfileFiles, FilesThatCannotBeReadAreLeftAsTheyAre) {
    std::vector<std::string> notices;
    SetFileNoticeSink([&notices](const std::string& text) { notices.push_back(text); });
    // Paths whose open or read fails for any user, root included: a link to itself (ELOOP) and
    // a folder in place of the file (EISDIR).
    const auto loop = [](const std::filesystem::path& p) {
        // The target is the bare file name, which resolves within the link's own folder and so
        // leads back to the link.
        std::filesystem::create_symlink(p.filename(), p);
    };
    loop(keyboard.ProfilePath(1));
    loop(keyboard.IniPath());
    std::filesystem::create_directory(keyboard.ProfilePath(3));
    keyboard.Load(-1);
    // Gives the record a change that the saves below would write if they did not hold back from an
    // unreadable file.
    keyboard[1].name[0] = u'X';
    keyboard.Save(-1);
    keyboard.SaveInBackground(-1);
    keyboard.Load(-1);
    // The second load drops the edit and falls back to the defaults, as there is still no file to
    // read.
    EXPECT_EQ(keyboard[1].name, profiles::DefaultKeyboardProfile(1).name) << "defaults in memory";
    EXPECT_EQ(keyboard.ReadActiveProfile(), 0);
    EXPECT_FALSE(keyboard.WriteActiveProfile(2));
    // A save that replaced the path through a rename would have left a regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(keyboard.ProfilePath(1)));
    EXPECT_TRUE(std::filesystem::is_symlink(keyboard.IniPath()));
    EXPECT_TRUE(std::filesystem::is_directory(keyboard.ProfilePath(3)));
    EXPECT_EQ(File(keyboard.ProfilePath(0)), ExpectedKeyboardDefaults(0)) << "readable ones work";
    // The three are profile indexes 1 and 3 and the ini file. Each was tried several times, yet is
    // reported once.
    ASSERT_EQ(notices.size(), 3u) << "once per file";
    EXPECT_NE(notices[0].find(keyboard.ProfilePath(1)), std::string::npos) << notices[0];
    // The sink refers to the local vector, so it is removed before that goes out of scope.
    SetFileNoticeSink({});
}

TEST_F(ProfileFiles, OversizedIniFileCountsAsDamaged) {
    ASSERT_TRUE(WriteFileAtomic(keyboard.IniPath(),
                                "[Setting]\nActiveProfile=3\n" + std::string(1u << 20, 'x')));
    // The valid 3 at the top is not used, because the size alone rules the file out.
    EXPECT_EQ(keyboard.ReadActiveProfile(), 0);
    EXPECT_TRUE(keyboard.WriteActiveProfile(2));
    // The new file holds just the two lines, 26 bytes; the filler is not carried over.
    EXPECT_EQ(File(keyboard.IniPath().string()).size(),
              std::string("[Setting]\nActiveProfile=2\n").size());
}

TEST_F(ProfileFiles, ImportRefusesTheOtherKindAndDamagedFiles) {
    keyboard.Load(-1);
    pad.Load(-1);
    const auto padFile = dir.path() / "exported.HVM205";
    const auto keyboardFile = dir.path() / "exported.HVK205";
    profiles::SetProfileName(keyboard[1].name, u"A NAME OF TWENTY-FIVE UNITS");
    ASSERT_TRUE(keyboard.Export(1, keyboardFile));
    ASSERT_TRUE(pad.Export(0, padFile));
    EXPECT_FALSE(keyboard.Import(3, padFile));
    EXPECT_FALSE(pad.Import(3, keyboardFile));
    EXPECT_EQ(keyboard[3].name, profiles::DefaultKeyboardProfile(3).name) << "unchanged";
    EXPECT_TRUE(keyboard.Import(3, keyboardFile));
    // The name is cut to 20 units when it is set, so the cut form is what was exported and
    // imported.
    EXPECT_EQ(std::u16string(keyboard[3].name.data()), u"A NAME OF TWENTY-FIV") << "20 units";
    EXPECT_TRUE(keyboard.AcceptsFileName(keyboardFile.string()));
    keyboard.WriteActiveProfile(1);
    // Both sets share the folder, so the deletion has to go by this set's own files and not by the
    // folder's content.
    keyboard.DeleteFiles();
    EXPECT_FALSE(std::filesystem::exists(keyboard.IniPath()));
    EXPECT_FALSE(std::filesystem::exists(keyboard.ProfilePath(0)));
    EXPECT_TRUE(std::filesystem::exists(pad.ProfilePath(0)));
}

TEST_F(ProfileFiles, EveryNameOfAProfileFileIsRefused) {
    namespace fs = std::filesystem;
    const fs::path config = dir / "config";
    fs::create_directory(config);
    keyboard.SetFolder(config);
    keyboard.Load(-1);
    // Profile 5's file not written yet: its folder and name still make it one.
    fs::remove(keyboard.ProfilePath(4));
    fs::create_directory_symlink("config", dir / "linked");
    fs::create_symlink("config/Default2.HVK205", dir / "link.HVK205");
    // The flag says whether the name is accepted. What counts is the place a path leads to,
    // through links and dot parts, so Default1 outside the folder is fine, and so is Default6, as
    // profiles end at 5.
    const std::pair<fs::path, bool> cases[] = {
        {config / "Default1.HVK205", false},
        {config / "." / "Default1.HVK205", false},
        {dir / "linked" / "Default1.HVK205", false},
        {config / ".." / "config" / "Default3.HVK205", false},
        {dir / "link.HVK205", false},
        {dir / "linked" / "Default5.HVK205", false},
        {dir / "Default1.HVK205", true},
        {dir / "linked" / "Default6.HVK205", true},
    };
    for (const auto& [path, accepted] : cases)
        EXPECT_EQ(keyboard.AcceptsFileName(path.string()), accepted) << path;
}

// Key functions that a profile file holds without their function code are resolved as they are
// read, from the profile's own file and from an imported one alike.
TEST_F(ProfileFiles, KeyFunctionsReadFromAFileAreResolved) {
    // Takes a known template's block and clears its function code, leaving only the items to
    // recognise it by.
    const auto unnamed = [](const char* item) {
        macros::FunctionBlock block = keyboard::FindKeyTemplate(item)->Block();
        block.functionCode = 0;
        return block;
    };
    KeyboardProfile written = profiles::DefaultKeyboardProfile(1);
    // Three outcomes are covered: key 0 gets its code back from its items, key 1 matches nothing
    // and becomes disabled, and key 2 has its code already and stays as it is.
    written.keys[0].block = unnamed("Copy");
    written.keys[1].block = unnamed("Copy");
    written.keys[1].block.items[1].code = 0x0077;  // matches no entry
    written.keys[2].block = keyboard::FindKeyTemplate("PlayPause")->Block();
    const auto expectResolved = [](const KeyboardProfile& read) {
        EXPECT_EQ(read.keys[0].block, keyboard::FindKeyTemplate("Copy")->Block());
        EXPECT_EQ(read.keys[1].block, keyboard::KeyDisabledBlock());
        EXPECT_EQ(read.keys[2].block, keyboard::FindKeyTemplate("PlayPause")->Block());
    };
    const auto file = dir.path() / "unresolved.HVK205";
    ASSERT_TRUE(WriteFileAtomic(file, profiles::EncodeProfile(written)));
    ASSERT_TRUE(WriteFileAtomic(keyboard.ProfilePath(1), profiles::EncodeProfile(written)));
    keyboard.Load(-1);
    // Shows that the profile came from its own file; had defaults replaced it, the check below
    // would say nothing about reading.
    ASSERT_TRUE(keyboard.ReadIntact(1));
    expectResolved(keyboard[1]);
    ASSERT_TRUE(keyboard.Import(3, file));
    expectResolved(keyboard[3]);
}

}  // namespace
}  // namespace vt
