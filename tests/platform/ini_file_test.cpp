/*
 * Checks reading, editing and saving of INI text. Most tests parse a string, read values back and,
 * after writing, compare the whole text, because edits must leave the rest of the file as it was.
 * Two tests go through a temporary folder to cover a missing file and a round trip on disk.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

TEST(IniFile, FirstMatchWinsWithoutCase) {
    IniFile ini;
    ini.Parse(
        "[Setting]\r\n"
        "  Language =  2 \r\n"
        "language=3\r\n"
        "WWW=\"http://example.invalid/\"\r\n"
        "[SETTING]\r\n"
        "Extra=1\r\n");
    // The key is written twice, and the first line wins: 2, not 3. Spaces around key and value are
    // dropped, as are the quotes around the address below.
    EXPECT_EQ(ini.ReadInteger("setting", "LANGUAGE", -1), 2);
    EXPECT_EQ(ini.ReadString("Setting", "www"), "http://example.invalid/");
    // The second section of the same name is never read.
    EXPECT_FALSE(ini.HasKey("Setting", "Extra"));
    // Keys lists both spellings in file order, although a read reaches only the first.
    EXPECT_EQ(ini.Keys("setting"), (std::vector<std::string>{"Language", "language", "WWW"}));
    EXPECT_EQ(ini.Sections(), std::vector<std::string>{"Setting"});
}

TEST(IniFile, MissingFileSectionAndKeyGiveDefaults) {
    test::TempDir dir;
    IniFile ini;
    // A failed load leaves the object usable, and reads then return the caller's default.
    EXPECT_FALSE(ini.Load(dir / "absent.ini"));
    EXPECT_EQ(ini.ReadInteger("Setting", "Language", -1), -1);
    EXPECT_EQ(ini.ReadString("Setting", "WWW", "x"), "x");
    EXPECT_TRUE(ini.Keys("Setting").empty());
}

TEST(IniFile, IntegersParseLikeThePlatform) {
    // The default 99 stands for "not a number". Hex may start with $ or 0x and wraps to 32 bits,
    // so 0xFFFFFFFF is -1, while a decimal that does not fit gives the default.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"12", 12},   {"-4", -4},          {" +7 ", 7}, {"$1F", 31},
                 {"0x10", 16}, {"0xFFFFFFFF", -1},  {"abc", 99}, {"", 99},
                 {"1 2", 99},  {"99999999999", 99}, {"0x", 99},  {"--1", 99}};
    for (const Case& c : cases) {
        IniFile ini;
        ini.Parse(std::string("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.expected) << c.text;
    }
}

TEST(IniFile, WritingKeepsUnknownKeysCommentsAndOrder) {
    IniFile ini;
    ini.Parse("; user notes\n[Setting]\nWWW=site\nLanguage=0\nCustom=keep\n\n[Other]\nA=1\n");
    // Replaces the value in place and keeps the spelling of the key already in the file.
    ini.WriteInteger("SETTING", "language", 3);
    // A new key goes after the section's last key, before the blank line that separates the next
    // section.
    ini.WriteString("Setting", "NewKey", "v");
    ini.WriteString("Fresh", "K", " spaced ");
    EXPECT_EQ(ini.Text(),
              "; user notes\n[Setting]\nWWW=site\nLanguage=3\nCustom=keep\nNewKey=v\n\n"
              "[Other]\nA=1\n\n[Fresh]\nK=spaced\n");
}

TEST(IniFile, ByteOrderMarkIsKeptAndOnlyTheFirstIsSkipped) {
    // A second mark belongs to the first line, which is then no section header; writing must not
    // turn it into one.
    IniFile ini;
    ini.Parse("\xEF\xBB\xBF\xEF\xBB\xBF[Setting]\nLanguage=2\n");
    EXPECT_FALSE(ini.HasKey("Setting", "Language"));
    // No section matches, so a new [Setting] is added; reading the text back must find 3 there,
    // not the 2 under the marked line.
    ini.WriteInteger("Setting", "Language", 3);
    IniFile back;
    back.Parse(ini.Text());
    EXPECT_EQ(back.ReadInteger("Setting", "Language", -1), 3);
    EXPECT_EQ(ini.Text().substr(0, 6), "\xEF\xBB\xBF\xEF\xBB\xBF");
}

TEST(IniFile, SaveRoundTripsThroughDisk) {
    test::TempDir dir;
    IniFile ini;
    ini.WriteInteger("Setting", "Language", 2);
    ASSERT_TRUE(ini.Save(dir / "Config_Main.ini"));
    IniFile back;
    ASSERT_TRUE(back.Load(dir / "Config_Main.ini"));
    EXPECT_EQ(back.ReadInteger("Setting", "Language", -1), 2);
}

}  // namespace
}  // namespace vt
