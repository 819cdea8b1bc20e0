// The generator refuses sources the program would misread, and writes what a good source says.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Both fields are read after the wait in Generate, so the tests can check the refusal and its
// reason together.
struct GeneratorRun {
    int exitCode;
    std::string errors;
};

// Passes three paths: the source root, out/skins for the skins and out itself for what lies beside
// them, such as the Icon.ico the second test looks for. VT_SKINGEN has to be a string literal at
// compile time, since QStringLiteral takes nothing else.
GeneratorRun Generate(const fs::path& sources, const fs::path& out) {
    QProcess process;
    process.start(QStringLiteral(VT_SKINGEN), {QString::fromStdString(sources.string()),
                                               QString::fromStdString((out / "skins").string()),
                                               QString::fromStdString(out.string())});
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardError().toStdString()};
}

// The folders come first because ofstream creates none. The stream is a temporary, so it is
// flushed and closed before the function returns and the generator reads the whole text.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Ends inside [SCREEN] after a line break, so a test can add another key, such as Mask, or open
// the next section directly.
const std::string kScreen = "[SCREEN]\nNormal=t_normal.bmp\nOver=t_over.bmp\n";

}  // namespace

TEST(Skingen, RefusesSourcesTheProgramWouldMisread) {
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    // A good line reads name, flags, x, y, width, height, and the flags may be empty. Without that
    // field, OK_BTN,20,300,90,24 puts 20 where the flags belong and leaves three numbers for four
    // places.
    const Case cases[] = {
        {"line without the flags field",
         kScreen + "[BUTTONPOS]\nE1=OK_BTN,20,300,90,24\n[STYLE]\n@size=200,400\n", "would drop"},
        {"element of no width",
         kScreen + "[BUTTONPOS]\nE1=OK_BTN,,20,300,0,24\n[STYLE]\n@size=200,400\n", "would drop"},
        {"name used twice",
         kScreen + "[BUTTONPOS]\nE1=A,,1,1,9,9\nE2=A,,20,1,9,9\n[STYLE]\n@size=40,40\n", "twice"},
        {"picture in another folder",
         "[SCREEN]\nNormal=sub/t.bmp\n[BUTTONPOS]\n[STYLE]\n@size=40,40\n", "skin's folder"},
        {"no size", kScreen + "[BUTTONPOS]\n[STYLE]\n", "@size"},
        {"style number that is not one",
         kScreen + "[BUTTONPOS]\nE1=A,,1,1,9,9\n[STYLE]\n@size=40,40\nA=button,radius=round\n",
         "not a number"},
    };
    for (const Case& c : cases) {
        vt::test::TempDir dir;
        Write(dir / "src/skin_t.ini", c.source);
        const GeneratorRun run = Generate(dir / "src", dir / "out");
        EXPECT_NE(run.exitCode, 0) << c.what;
        // The message is checked too, so a source refused for some other reason does not pass.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
    }
}

TEST(Skingen, WritesTheSheetsAndTheLinesOfAGoodSource) {
    vt::test::TempDir dir;
    Write(
        dir / "src/DEV/skin_t.ini",
        kScreen +
            "Mask=t_mask.bmp\n[BUTTONPOS]\nE1=OK_BTN,ONCE,20,300,90,24,6\nE2=Swatch,,10,10,30,30\n"
            "[STYLE]\n@size=200,400\n@frame=window\nOK_BTN=button:primary\nSwatch=swatch\n");
    // A stale bitmap under a name the source uses; without it the check for missing bitmaps would
    // not show that the generator clears old ones.
    Write(dir / "out/skins/DEV/t_normal.bmp", "left by an earlier build");
    const GeneratorRun run = Generate(dir / "src", dir / "out");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const fs::path skin = dir / "out/skins/DEV";
    // the pictures are PNGs under the stems of the bitmap names, and no bitmap stands before them
    for (const char* picture : {"t_normal", "t_over", "t_mask"}) {
        const QImage image(QString::fromStdString((skin / picture).string() + ".png"), "png");
        // An image that could not be loaded has size 0x0, so this also fails for a missing
        // picture.
        EXPECT_EQ(image.size(), QSize(200, 400)) << picture;
        EXPECT_FALSE(fs::exists(skin / (std::string(picture) + ".bmp"))) << picture;
    }
    vt::IniFile ini;
    ASSERT_TRUE(ini.Load(skin / "skin_t.ini"));
    const auto keys = ini.Keys("BUTTONPOS");
    // Must stop the test on failure, as keys[0] and keys[1] are read below.
    ASSERT_EQ(keys.size(), 2u);
    // the once flag and the slant stay as written; a swatch gets its colour area
    EXPECT_EQ(ini.ReadString("BUTTONPOS", keys[0]), "OK_BTN,ONCE,20,300,90,24,6");
    // The area is the element's rectangle drawn in by 4 on each side: 10+4=14 for the position,
    // 30-2*4=22 for the size.
    EXPECT_EQ(ini.ReadString("BUTTONPOS", keys[1]), "Swatch,,10,10,30,30,14,14,22,22");
    EXPECT_FALSE(ini.HasSection("STYLE"));
    EXPECT_TRUE(fs::exists(dir / "out/skins/ScrollBar.png"));
    EXPECT_TRUE(fs::exists(dir / "out/Icon.ico"));
}
