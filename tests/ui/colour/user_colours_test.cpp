// The user colour file: what a missing, partial or damaged file gives, and what is written back.

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "ui/colour/user_colours.h"

namespace vt {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Builds the text that a file of untouched defaults would hold, with a newline after each line, as
// the base for expected file contents.
std::string DefaultLines() {
    UserColours defaults;
    std::string text;
    for (const std::string& line : defaults.Lines()) text += line + "\n";
    return text;
}

TEST(UserColours, FileContentsGiveSlotsAndCanonicalLines) {
    struct Case {
        const char* name;
        std::string file;  // empty: no file
        int slot;
        std::uint32_t colour;  // the slot's value after loading
    };
    // FFFFFFFF leaves the default in place, as do an unknown name, a word that is no number and a
    // value above FFFFFF. In the line-end case slot 1 expects 0x0000FF, which differs from its
    // default 007FFF, so the row fails if the carriage return spoils the parse.
    const Case cases[] = {
        {"missing file", "", 0, 0x0000FF},
        {"one line for slot B", "ColorA=FFFFFFFF\nColorB=123456\n", 1, 0x123456},
        {"unset marker", "ColorA=FFFFFFFF\n", 0, 0x0000FF},
        {"wrong name", "ColorX=00FF00\n", 0, 0x0000FF},
        {"no number", "ColorA=green\n", 0, 0x0000FF},
        {"more than a colour", "ColorA=1FF0000\n", 0, 0x0000FF},
        {"windows line ends", "ColorA=00FF00\r\nColorB=0000FF\r\n", 1, 0x0000FF},
        {"empty slots are black", "", 15, 0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const auto path = dir / "customDefineColor.txt";
        if (!c.file.empty()) WriteText(path, c.file);
        UserColours colours;
        colours.Load(path);
        EXPECT_EQ(colours.Colour(c.slot), c.colour) << c.name;
        ASSERT_EQ(colours.Lines().size(), 16u) << c.name;
        // The second line must be slot B whatever the file held, so the order comes from the slots
        // and not from the file.
        EXPECT_EQ(colours.Lines()[1].substr(0, 7), "ColorB=") << c.name;
    }
}

TEST(UserColours, SavesSixteenLinesInSlotOrderAndKeepsLaterLines) {
    test::TempDir dir;
    const auto path = dir / "customDefineColor.txt";
    std::string file = "ColorB=123456\n";
    // One ColorB line and fifteen fillers make up the sixteen lines that saving replaces; the
    // seventeenth is beyond them and survives.
    for (int j = 0; j < 15; ++j) file += "x\n";
    file += "kept line\n";
    WriteText(path, file);
    UserColours colours;
    colours.Load(path);
    colours.Set(2, 0xABCDEF);
    colours.Set(16, 0x111111);  // no such slot
    ASSERT_TRUE(colours.Save(path));

    std::string expected = DefaultLines();
    // Thirteen characters cover the seven of "ColorB=" and the six hex digits.
    expected.replace(expected.find("ColorB=007FFF"), 13, "ColorB=123456");
    expected.replace(expected.find("ColorC=00FFFF"), 13, "ColorC=ABCDEF");
    EXPECT_EQ(ReadText(path), expected + "kept line\n");
    EXPECT_EQ(colours.Colour(16), 0u);
}

TEST(UserColours, RedIsStoredLowByteFirst) {
    UserColours colours;
    EXPECT_EQ(colours.Lines()[0], "ColorA=0000FF");
    EXPECT_EQ(colours.Find(0x0000FF, false), 0);
    colours.Set(8, 0x445566);
    // Slot 8 is the ninth cell, so the flag decides whether the same colour is found.
    EXPECT_EQ(colours.Find(0x445566, false), 8);
    EXPECT_EQ(colours.Find(0x445566, true), -1) << "the special ninth cell is not searched";
}

TEST(UserColours, AFileThatCannotBeReadIsNotWrittenOver) {
    test::TempDir dir;
    // Something that is not a readable file stands where the file belongs.
    const auto path = dir / "customDefineColor.txt";
    // A directory exists at the path but holds no readable text, so loading gives the defaults and
    // saving reports failure.
    std::filesystem::create_directory(path);
    UserColours colours;
    colours.Load(path);
    EXPECT_EQ(colours.Colour(0), 0x0000FFu);
    EXPECT_FALSE(colours.Save(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace vt
