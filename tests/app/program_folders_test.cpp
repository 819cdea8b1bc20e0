/*
 * Checks where the program looks for its data and keeps its settings, and how the main settings
 * file is read and the user's data deleted. The folder tests build small directory trees in a
 * temporary folder and compare the resolved paths, which end in a slash, as strings. The settings
 * tests write a short ini text and read it back, and one carries the result on into the update
 * check. Each test makes its own files, but the one on the home folder changes the environment of
 * the whole process and has to put it back.
 */
#include "platform/program_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <filesystem>

#include "app/main_settings.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"
#include "update/update_check.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolders, ConfigBesideTheProgramWhenWritable) {
    test::TempDir dir;
    const ProgramFolders f = ResolveProgramFolders(dir.path(), dir / "home");
    EXPECT_EQ(f.skins, dir.path().string() + "/skins/");
    EXPECT_EQ(f.config, dir.path().string() + "/config/");
    EXPECT_EQ(f.font, dir.path().string() + "/font/");
}

// With the program in usr/bin, the data is found in usr/share beside it. A skins folder next to
// the program takes precedence and moves the settings there as well, as the second half shows.
TEST(ProgramFolders, DataFromTheInstalledShareFolderOnlyWhenNoSkinsBesideTheProgram) {
    test::TempDir dir;
    fs::create_directories(dir / "usr/bin");
    fs::create_directories(dir / "usr/share/varkoss-tallyhall/skins");
    const std::string share = (dir / "usr/share/varkoss-tallyhall").string() + "/";
    ProgramFolders f = ResolveProgramFolders(dir / "usr/bin", dir / "home");
    EXPECT_EQ(f.data, share);
    EXPECT_EQ(f.skins, share + "skins/");
    EXPECT_EQ(f.font, share + "font/");
    // Installed: the user's data never goes beside the program, writable or not (root).
    EXPECT_EQ(f.config, (dir / "home").string() + "/VarkossTallyhall/");
    EXPECT_EQ(f.download, (dir / "home").string() + "/VarkossTallyhall/download/");

    fs::create_directory(dir / "usr/bin/skins");
    f = ResolveProgramFolders(dir / "usr/bin", dir / "home");
    EXPECT_EQ(f.skins, (dir / "usr/bin").string() + "/skins/");
    EXPECT_EQ(f.config, (dir / "usr/bin").string() + "/config/");
}

TEST(ProgramFolders, ConfigFallsBackToTheUserFolderWhenProgramFolderIsReadOnly) {
    // Permission bits do not stop root from writing, so the fallback could not be provoked.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    test::TempDir dir;
    fs::create_directory(dir / "prog");
    // Read and execute without write: the folder can be listed and entered, but no file can be
    // created in it.
    fs::permissions(dir / "prog", fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramFolders f = ResolveProgramFolders(dir / "prog", dir / "home");
    EXPECT_EQ(f.config, (dir / "home").string() + "/VarkossTallyhall/");
    fs::permissions(dir / "prog", fs::perms::owner_all);
}

// Without a state folder the suffix goes before the final slash, so config/ becomes
// config-simulated/. With one, the normal config folder plays no part, and a relative state folder
// is resolved against the current directory.
TEST(ProgramFolders, SimulatedRunsKeepTheirSettingsApart) {
    struct Case {
        const char* config;
        const char* state;
        std::string expected;
    } const cases[] = {
        {"/opt/prog/config/", "", "/opt/prog/config-simulated/"},
        {"/home/u/.config/VarkossTallyhall/", "", "/home/u/.config/VarkossTallyhall-simulated/"},
        {"/home/u/.config/VarkossTallyhall/", "/tmp/state", "/tmp/state/config/"},
        {"/opt/prog/config/", "rel/state",
         (std::filesystem::current_path() / "rel/state/config/").string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimulatedConfigFolder(c.config, c.state), c.expected) << c.config << c.state;
}

TEST(ProgramFolders, UserConfigHomeWithoutHomeIsTheAccountsHome) {
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const fs::path found = UserConfigHome();
    // The variables are restored before the first assertion, since a failing ASSERT returns at
    // once and would leave later tests without them. A null value means the variable was not set,
    // so it stays unset.
    qputenv("HOME", home);
    if (!xdg.isNull()) qputenv("XDG_CONFIG_HOME", xdg);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    EXPECT_EQ(found, fs::path(entry->pw_dir) / ".config");
}

TEST(MainSettings, DefaultsAndValues) {
    test::TempDir dir;
    const std::string config = dir.path().string() + "/";
    // No file exists yet: the language reads as -1 and the address as empty, without an error.
    EXPECT_EQ(ReadMainSettings(config).language, -1);
    EXPECT_EQ(ReadMainSettings(config).www, "");
    ASSERT_TRUE(
        WriteFileAtomic(dir / kMainSettingsFile,
                        std::string_view("[setting]\nwww = http://x.invalid\nLanguage=3\n")));
    // The lower-case section name and the spaces around the equals sign are accepted, and keys
    // missing from the file take their defaults.
    EXPECT_EQ(ReadMainSettings(config).language, 3);
    EXPECT_EQ(ReadMainSettings(config).www, "http://x.invalid");
    EXPECT_EQ(ReadMainSettings(config).updateServer, kDefaultUpdateServer);
    EXPECT_EQ(ReadMainSettings(config).updatePublicKey, kDefaultUpdateKey);
}

// A key that is present but empty stays empty, unlike a missing key, which gives the default
// server. That difference is what lets a user switch the check off.
TEST(MainSettings, AnEmptyUpdateServerTurnsTheCheckOff) {
    test::TempDir dir;
    const std::string config = dir.path().string() + "/";
    ASSERT_TRUE(WriteFileAtomic(dir / kMainSettingsFile,
                                std::string_view("[Setting]\nUpdateServer=\nUpdatePublicKey=K\n")));
    const MainSettings settings = ReadMainSettings(config);
    EXPECT_TRUE(settings.updateServer.isEmpty());
    EXPECT_EQ(settings.updatePublicKey, "K");
    UpdateSettings update;
    update.server = settings.updateServer;
    UpdateCheck check(update, nullptr);
    EXPECT_FALSE(check.CheckForUpdates());
}

TEST(MainSettings, DeleteUserDataRemovesOnlyItsFilesAndAnEmptyFolder) {
    test::TempDir dir;
    const std::string config = dir.path().string() + "/config/";
    fs::create_directory(config);
    for (const char* name : kUserDataFiles) WriteFileAtomic(config + name, std::string_view("x"));
    // Left by a write that was killed between creating and renaming its temporary file.
    WriteFileAtomic(config + "Default4.HVK205.a1B2c3", std::string_view("x"));
    bool devicesAsked = false;
    DeleteUserData(config, [&] { devicesAsked = true; });
    EXPECT_TRUE(devicesAsked);
    EXPECT_FALSE(fs::exists(config));

    // The second pass adds a file the program does not know: its own file goes, while the other
    // file and therefore the folder stay.
    fs::create_directory(config);
    WriteFileAtomic(config + "macro.ryn", std::string_view("x"));
    WriteFileAtomic(config + "mine.txt", std::string_view("keep"));
    DeleteUserData(config, [] {});
    EXPECT_FALSE(fs::exists(config + "macro.ryn"));
    EXPECT_TRUE(fs::exists(config + "mine.txt"));
}

}  // namespace
}  // namespace vt
