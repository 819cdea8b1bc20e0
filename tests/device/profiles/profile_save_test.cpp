// Saving profiles writes exactly the files whose bytes changed, on disk or in memory, and a save
// on the worker thread leaves the files current for whatever uses them next.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "device/profiles/profile_set.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using profiles::KeyboardProfile;
using profiles::ProfileSet;

// A file replaced through a rename gets a new inode; one left alone keeps its own.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ProfileSave : public ::testing::Test {
  protected:
    ProfileSave() {
        profiles.SetFolder(dir.path());
        profiles.Load(-1);
    }
    std::string Path(int index) const { return profiles.ProfilePath(index); }
    // The file holds exactly the record's bytes.
    bool Current(int index) {
        const auto bytes = ReadFileBytes(Path(index));
        return bytes && *bytes == profiles::EncodeProfile(profiles[index]);
    }
    std::array<ino_t, 5> Inodes() const {
        std::array<ino_t, 5> inodes{};
        for (int i = 0; i < 5; ++i) inodes[static_cast<std::size_t>(i)] = Inode(Path(i));
        return inodes;
    }
    void Rename(int index, std::u16string_view name) {
        profiles::SetProfileName(profiles[index].name, name);
    }

    test::TempDir dir;
    ProfileSet<KeyboardProfile> profiles{"Config_HVK205.ini", ".HVK205",
                                         profiles::DefaultKeyboardProfile};
};

TEST_F(ProfileSave, OnlyFilesWhoseBytesDifferAreWritten) {
    struct Case {
        const char* what;
        std::function<void()> change;  // touches profile 2 (index 1) or its file
        bool rewritten;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"changed in memory only", [&] { Rename(1, u"EDITED"); }, true},
        {"deleted behind the program's back", [&] { std::filesystem::remove(Path(1)); }, true},
        {"one byte changed on disk",
         [&] {
             auto bytes = *ReadFileBytes(Path(1));
             bytes[50] ^= 1;
             WriteFileAtomic(Path(1), bytes);
         },
         true},
        {"a byte added on disk",
         [&] {
             auto bytes = *ReadFileBytes(Path(1));
             bytes.push_back(0);
             WriteFileAtomic(Path(1), bytes);
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        const auto before = Inodes();
        profiles.Save(-1);
        const auto after = Inodes();
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Current(i)) << c.what << ", file " << i;
            const bool rewritten =
                before[static_cast<std::size_t>(i)] != after[static_cast<std::size_t>(i)];
            EXPECT_EQ(rewritten, i == 1 && c.rewritten) << c.what << ", file " << i;
        }
    }
}

TEST_F(ProfileSave, BackgroundSaveThenSaveLeavesEveryFileCurrent) {
    Rename(0, u"FIRST");
    profiles.SaveInBackground(-1);
    Rename(3, u"CHANGED MEANWHILE");
    profiles.Save(-1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Current(i)) << i;

    Rename(2, u"RELOADED");
    profiles.SaveInBackground(2);
    profiles.Load(2);
    EXPECT_EQ(std::u16string(profiles[2].name.data()), u"RELOADED")
        << "a load reads what the background save wrote";
}

// A run whose first load is one profile (an attach before any page loaded all five) and that then
// saves all five (an Apply) must not write the other records' defaults over their files.
TEST_F(ProfileSave, FirstLoadOfOneProfileReadsTheOthersToo) {
    Rename(3, u"OWN NAME");
    profiles.Save(-1);
    ProfileSet<KeyboardProfile> next{"Config_HVK205.ini", ".HVK205",
                                     profiles::DefaultKeyboardProfile};
    next.SetFolder(dir.path());
    next.Load(0);
    next.Save(-1);
    EXPECT_EQ(std::u16string(next[3].name.data()), u"OWN NAME");
    EXPECT_TRUE(Current(3));
}

TEST_F(ProfileSave, ActiveProfileIniIsRewrittenOnlyForAnotherValue) {
    ASSERT_TRUE(
        WriteFileAtomic(profiles.IniPath(), std::string("; kept\n[Setting]\nActiveProfile=2\n")));
    const ino_t before = Inode(profiles.IniPath().string());
    EXPECT_TRUE(profiles.WriteActiveProfile(2));
    EXPECT_EQ(Inode(profiles.IniPath().string()), before);
    EXPECT_TRUE(profiles.WriteActiveProfile(3));
    EXPECT_NE(Inode(profiles.IniPath().string()), before);
    const auto text = ReadFileBytes(profiles.IniPath());
    EXPECT_EQ(std::string(text->begin(), text->end()), "; kept\n[Setting]\nActiveProfile=3\n");
}

}  // namespace
}  // namespace vt
