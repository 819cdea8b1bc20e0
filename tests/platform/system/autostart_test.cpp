/*
 * Checks the desktop entry that starts the program at login: how its Exec value is quoted, and how
 * it is written, recognised and removed. The tests pass a temporary folder as the configuration
 * folder, so the user's own autostart entries stay untouched. The entry sits in an "autostart"
 * folder below it, which enabling creates when needed.
 */
#include "platform/system/autostart.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(Autostart, ExecQuotesTheProgramByTheDesktopEntryRules) {
    // Two layers of escaping add up: quoting puts a backslash before a quote, dollar sign,
    // backtick or backslash, and the entry's string rules double each backslash. So one backslash
    // in the path becomes four. A percent sign is doubled because it starts a field code. A line
    // break gives an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/VarkossTallyhall", R"("/usr/bin/VarkossTallyhall" Hide)"},
        {"/opt/my games/vt", R"("/opt/my games/vt" Hide)"},
        {"/a\"b/$HOME/`x`", R"("/a\\"b/\\$HOME/\\`x\\`" Hide)"},
        {"/a\\b/100%", R"("/a\\\\b/100%%" Hide)"},
        {"/a\nb", ""},
    };
    for (const auto& [program, exec] : cases) EXPECT_EQ(AutostartExec(program), exec) << program;
}

TEST(Autostart, EnableWritesAValidEntryAndDisableRemovesIt) {
    test::TempDir dir;
    const fs::path entry = dir / "autostart" / kAutostartFileName;
    EXPECT_FALSE(AutostartEnabled(dir.path()));
    ASSERT_TRUE(SetAutostart(dir.path(), true, "/opt/my \"games\"/VarkossTallyhall"));
    EXPECT_TRUE(AutostartEnabled(dir.path()));
    // The validator is an optional tool; without it the rest of the test still runs. The quotes in
    // the program path put the escaping through it as well.
    if (const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        !validator.isEmpty()) {
        QProcess p;
        p.start(validator, {QString::fromStdString(entry.string())});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }

    ASSERT_TRUE(SetAutostart(dir.path(), false, {}));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(AutostartEnabled(dir.path()));
    // Disabling without an entry counts as success, and the program path is not needed for it.
    EXPECT_TRUE(SetAutostart(dir.path(), false, {}));
}

TEST(Autostart, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
    test::TempDir dir;
    fs::create_directories(dir / "autostart");
    ASSERT_TRUE(WriteFileAtomic(dir / "autostart" / kAutostartFileName,
                                std::string_view("[Desktop Entry]\nHidden = true\n")));
    // The file is there, so its existence alone does not count as enabled; its Hidden key has to
    // be read, here with spaces around the equals sign.
    EXPECT_FALSE(AutostartEnabled(dir.path()));
}

TEST(Autostart, FailuresAreReportedAndWriteNothing) {
    test::TempDir dir;
    EXPECT_FALSE(SetAutostart(dir.path(), true, "/a\nb"));
    EXPECT_FALSE(fs::exists(dir / "autostart" / kAutostartFileName));

    // A file where the autostart folder belongs.
    fs::create_directories(dir / "home");
    // Opening the stream creates an empty regular file, so no folder of that name can be made.
    std::ofstream(dir / "home" / "autostart").close();
    EXPECT_FALSE(SetAutostart(dir / "home", true, "/usr/bin/VarkossTallyhall"));
    EXPECT_FALSE(AutostartEnabled(dir / "home"));
}

}  // namespace
}  // namespace vt
