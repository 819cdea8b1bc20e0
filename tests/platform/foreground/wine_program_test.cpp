// Programs run by Wine: the Windows program found on the command line and mapped to its Unix
// path, directly and for a stand-in process whose executable is named like Wine's loader.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include "platform/foreground/process_path.h"
#include "platform/foreground/wine_program.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class WineProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "prefix/drive_c/Games");
        fs::create_directories(dir_ / "prefix/dosdevices");
        fs::create_symlink("../drive_c", dir_ / "prefix/dosdevices/c:");
        std::ofstream(dir_ / "prefix/drive_c/Games/game.exe") << "MZ";
        fs::create_directories(dir_ / "work");
    }
    QString Path(const std::string& relative) const {
        return QString::fromStdString(fs::canonical(dir_.path()).string()) + "/" +
               QString::fromStdString(relative);
    }

    test::TempDir dir_;
};

TEST_F(WineProgram, FindsTheWindowsProgramAndMapsIt) {
    const QString prefix = Path("prefix");
    const QString game = Path("prefix/drive_c/Games/game.exe");
    struct Case {
        const char* name;
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {"drive path after the loader",
         {"/usr/bin/wine", "C:\\Games\\game.exe", "-windowed"},
         game},
        {"drive letter and extension in other case",
         {"c:\\Games\\GAME.EXE"},
         Path("prefix/drive_c/Games/GAME.EXE")},
        {"NT form", {"\\??\\C:\\Games\\game.exe"}, game},
        {"Z: is the root", {"wine64-preloader", "Z:" + QString(game).replace('/', '\\')}, game},
        {"Unix path", {"wine", Path("prefix/drive_c/Games/../Games/game.exe")}, game},
        {"relative to the working folder", {"wine", "sub\\tool.exe"}, Path("work/sub/tool.exe")},
        {"a drive the prefix lacks stays", {"wine", "D:\\x\\y.exe"}, "D:\\x\\y.exe"},
        {"no Windows program", {"wine", "--version"}, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveWineProgram(c.arguments, Path("work"), prefix), c.expected) << c.name;
    }
}

TEST_F(WineProgram, LoaderNamesAreRecognisedAndNothingElse) {
    for (const char* loader : {"/usr/bin/wine", "/opt/proton/bin/wine64", "wine-preloader",
                               "/usr/lib/wine/wine64-preloader"})
        EXPECT_TRUE(IsWineLoader(QString::fromLatin1(loader))) << loader;
    for (const char* other : {"/usr/bin/winecfg", "/usr/bin/sh", "/games/wine.exe"})
        EXPECT_FALSE(IsWineLoader(QString::fromLatin1(other))) << other;
}

TEST_F(WineProgram, AProcessRunByTheLoaderCountsAsItsWindowsProgram) {
    int argc = 1;
    char name[] = "test_wine_program";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The stand-in loader is a shell named "wine" that says it runs, then waits on its input.
    // Only its first words show that the new program is wholly set up: the start reported to
    // QProcess comes while the kernel may still be laying out the command line.
    const fs::path loader = dir_ / "wine";
    fs::copy_file("/bin/sh", loader);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", Path("prefix"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(Path("work"));
    process.start(QString::fromStdString(loader.string()),
                  {"-c", "echo running; read line", "C:\\Games\\game.exe"});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead());
    EXPECT_EQ(ProcessExecutablePath(process.processId()), Path("prefix/drive_c/Games/game.exe"));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished());
}

}  // namespace
}  // namespace vt
