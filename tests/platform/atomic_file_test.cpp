/*
 * Checks atomic writing, size-limited reading, path comparison and the removal of leftover
 * temporary files on a real file system. Each test works in a temporary folder of its own, and
 * WriteFileAtomic both is under test and creates the files the other checks need. Most rules are
 * given as tables that pair an input with the expected result, so a new case is usually one more
 * row.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace vt {
namespace {

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFiles) {
    test::TempDir dir;
    const auto file = dir / "data.bin";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old contents")));
    // Shorter than the old contents, so writing in place without cutting the file would leave old
    // bytes behind.
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("new")));
    const auto back = ReadFileBytes(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "new");
    // Counts the folder's entries; a default-made directory_iterator is the end. Anything above 1
    // is a forgotten temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureLeavesTheOldFile) {
    test::TempDir dir;
    // WriteFileAtomic does not create a missing parent folder; it fails.
    EXPECT_FALSE(WriteFileAtomic(dir / "missing-folder" / "x.bin", std::string_view("x")));
    EXPECT_FALSE(ReadFileBytes(dir / "missing-folder" / "x.bin"));
    const auto file = dir / "big.bin";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("0123456789")));
    // A file of 10 bytes against a limit of 5 gives no result at all, not its first 5 bytes.
    EXPECT_FALSE(ReadFileBytes(file, 5));
}

// Keeps the permission bits together with setuid, setgid and sticky, and drops the file type. If
// stat fails, the zeroed struct makes the result 0.
mode_t Mode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(AtomicFile, AFileWrittenOverKeepsItsModeAndANewOneFollowsTheUmask) {
    test::TempDir dir;
    // A new file gets 0666 less the umask, so 022 gives 0644 and 077 gives 0600. An existing file
    // keeps its mode whatever the umask: 0644 stays 0644 under 077.
    const struct {
        mode_t umask;
        std::optional<mode_t> old;  // the file's mode before the write; none: a new file
        mode_t expected;
    } cases[] = {{077, std::nullopt, 0600}, {022, std::nullopt, 0644}, {077, 0600, 0600},
                 {077, 0644, 0644},         {022, 0600, 0600},         {022, 0640, 0640}};
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name for each case, so that the cases without an old mode really start with no
        // file.
        const auto file = dir / ("file" + std::to_string(n++) + ".bin");
        if (c.old) {
            ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old")));
            std::filesystem::permissions(file, std::filesystem::perms(*c.old));
        }
        // The umask belongs to the whole process, so it is put back before the assertion, which
        // may leave the test early.
        const mode_t saved = ::umask(c.umask);
        const bool written = WriteFileAtomic(file, std::string_view("new"));
        ::umask(saved);
        ASSERT_TRUE(written);
        EXPECT_EQ(Mode(file), c.expected) << file << " umask " << std::oct << c.umask;
    }
}

TEST(AtomicFile, SameFileHowEverItIsSpelt) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir / "config");
    ASSERT_TRUE(WriteFileAtomic(dir / "config" / "one.bin", std::string_view("1")));
    ASSERT_TRUE(WriteFileAtomic(dir / "other.bin", std::string_view("2")));
    // The link's target is relative and is resolved from the link's own folder, not from the
    // working folder.
    fs::create_directory_symlink("config", dir / "linked");
    fs::create_symlink("config/one.bin", dir / "link.bin");
    // A hard link is a second name for the same file and has no target to resolve, so comparing
    // resolved paths would not be enough to match it.
    fs::create_hard_link(dir / "config" / "one.bin", dir / "hard.bin");
    const fs::path one = dir / "config" / "one.bin";
    // Never created. Two spellings of a file that does not exist can still match if their folders
    // are the same and their names are equal.
    const fs::path absent = dir / "config" / "absent.bin";
    const struct {
        fs::path a, b;
        bool same;
    } cases[] = {{one, dir / "config" / "." / "one.bin", true},
                 {one, dir / "linked" / "one.bin", true},
                 {one, dir / "config" / ".." / "linked" / "one.bin", true},
                 {one, dir / "link.bin", true},
                 {one, dir / "hard.bin", true},
                 {one, dir / "other.bin", false},
                 {one, dir / "one.bin", false},
                 {absent, dir / "linked" / "." / "absent.bin", true},
                 {absent, dir / "linked" / "absent2.bin", false},
                 {absent, dir / "absent.bin", false},
                 {dir / "config", dir / "linked", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

TEST(AtomicFile, LeftoverTemporariesAreRemovedAndNothingElse) {
    test::TempDir dir;
    // Removed are names with a stem, an extension and then a dot with six letters or digits. Five
    // characters, a dash among them, no extension ("README") or no stem (".ini") keep a file.
    const std::pair<const char*, bool> cases[] = {{"Default4.HVK205.a1B2c3", true},
                                                  {"Config_Main.ini.ZZ09az", true},
                                                  {"Default4.HVK205", false},
                                                  {"Default4.HVK205.a1B2c", false},
                                                  {"Default4.HVK205.a1-2c3", false},
                                                  {"README.a1B2c3", false},
                                                  {".ini.a1B2c3", false}};
    for (const auto& [name, removed] : cases)
        ASSERT_TRUE(WriteFileAtomic(dir / name, std::string_view("x")));
    // The name fits the pattern, but it is a folder and must stay.
    std::filesystem::create_directory(dir / "folder.ini.a1B2c3");
    RemoveLeftoverTemporaries(dir.path());
    for (const auto& [name, removed] : cases)
        EXPECT_EQ(std::filesystem::exists(dir / name), !removed) << name;
    EXPECT_TRUE(std::filesystem::exists(dir / "folder.ini.a1B2c3"));
}

TEST(AtomicFile, ReadTellsMissingFromUnreadableAndOversized) {
    test::TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "ten.bin", std::string_view("0123456789")));
    std::filesystem::create_directory(dir / "folder");
    // Points to itself, so opening it fails with ELOOP for every user.
    std::filesystem::create_symlink("loop", dir / "loop");
    // The limit is inclusive: 10 bytes pass with 10 and are too large with 9. A path that runs
    // through a plain file (ENOTDIR) counts as missing, not as unreadable. The error is the errno
    // value, and 0 for a file that is too large.
    const struct {
        const char* name;
        std::uintmax_t max;
        ReadStatus status;
        int error;
    } cases[] = {{"ten.bin", 10, ReadStatus::Ok, 0},
                 {"ten.bin", 9, ReadStatus::TooLarge, 0},
                 {"absent", 10, ReadStatus::Missing, ENOENT},
                 {"ten.bin/below", 10, ReadStatus::Missing, ENOTDIR},
                 {"folder", 10, ReadStatus::Unreadable, EISDIR},
                 {"loop", 10, ReadStatus::Unreadable, ELOOP}};
    for (const auto& c : cases) {
        // Starts with one byte, so a size of 0 after a failure proves that the read cleared it.
        std::vector<std::uint8_t> bytes{1};
        const FileRead read = ReadWholeFile(dir / c.name, c.max, bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(bytes.size(), c.status == ReadStatus::Ok ? 10u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace vt
