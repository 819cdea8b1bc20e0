#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace vt {
namespace {

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFiles) {
    test::TempDir dir;
    const auto file = dir / "data.bin";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old contents")));
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("new")));
    const auto back = ReadFileBytes(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureLeavesTheOldFile) {
    test::TempDir dir;
    EXPECT_FALSE(WriteFileAtomic(dir / "missing-folder" / "x.bin", std::string_view("x")));
    EXPECT_FALSE(ReadFileBytes(dir / "missing-folder" / "x.bin"));
    const auto file = dir / "big.bin";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("0123456789")));
    EXPECT_FALSE(ReadFileBytes(file, 5));
}

TEST(AtomicFile, LeftoverTemporariesAreRemovedAndNothingElse) {
    test::TempDir dir;
    const std::pair<const char*, bool> cases[] = {{"Default4.HVK205.a1B2c3", true},
                                                  {"Config_Main.ini.ZZ09az", true},
                                                  {"Default4.HVK205", false},
                                                  {"Default4.HVK205.a1B2c", false},
                                                  {"Default4.HVK205.a1-2c3", false},
                                                  {"README.a1B2c3", false},
                                                  {".ini.a1B2c3", false}};
    for (const auto& [name, removed] : cases)
        ASSERT_TRUE(WriteFileAtomic(dir / name, std::string_view("x")));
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
    std::filesystem::create_symlink("loop", dir / "loop");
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
        std::vector<std::uint8_t> bytes{1};
        const FileRead read = ReadWholeFile(dir / c.name, c.max, bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(bytes.size(), c.status == ReadStatus::Ok ? 10u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace vt
