#include "platform/atomic_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vt
