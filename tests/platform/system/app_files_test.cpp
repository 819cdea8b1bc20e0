/*
 * Checks the helpers for the program's folder, the temporary folder, the version of a file and the
 * size of an open file.
 */
#include "platform/system/app_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <fstream>

#include "support/temp_dir.h"

namespace vt {
namespace {

TEST(AppFiles, FoldersEndWithASlash) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    // applicationDirPath() needs a living application object, which in turn refers to argc and
    // argv for its whole life.
    QCoreApplication app(argc, argv);
    EXPECT_EQ(ExeFolder(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_TRUE(TempFolder().endsWith('/'));
    EXPECT_TRUE(QFileInfo(TempFolder()).isDir());
}

TEST(AppFiles, OnlyTheProgramHasAVersion) {
    EXPECT_EQ(FileVersion(QString()), VT_VERSION);
    // This link leads to the running test binary, so the program is also recognised by a path to
    // itself.
    EXPECT_EQ(FileVersion(QStringLiteral("/proc/self/exe")), VT_VERSION);
    test::TempDir dir;
    const QString other = QString::fromStdString((dir / "other.exe").string());
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // file is looked at.
    std::ofstream(other.toStdString()) << "MZ";
    EXPECT_EQ(FileVersion(other), "");
    EXPECT_EQ(FileVersion(other + ".missing"), "");
}

TEST(AppFiles, FileSizeKeepsThePosition) {
    test::TempDir dir;
    const QString path = QString::fromStdString((dir / "data.bin").string());
    std::ofstream(path.toStdString()) << "0123456789";
    QFile file(path);
    EXPECT_EQ(FileSize(&file), -1);  // not open
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(3));
    // The whole size, not the 7 bytes left after position 3.
    EXPECT_EQ(FileSize(&file), 10);
    EXPECT_EQ(file.pos(), 3);
    EXPECT_EQ(FileSize(nullptr), -1);
}

}  // namespace
}  // namespace vt
