// Choosing the interface font: the candidates in order over a controlled list of installed
// families, the charset rule for fallback faces, a font file added and removed, and the real
// fonts of this desktop for the Chinese tables.

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

#include "support/temp_dir.h"
#include "ui/lang/application_font.h"
#include "ui/lang/font_choice.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

// Checks how the interface font is chosen, first over made-up family lists and then on the real
// font database. The PickFontFace tests pass in the candidates, the installed names and a callback
// that adds a font file. The ChooseFont test goes through Localisation, where the tables are
// chosen first because the face and charset follow from them. The last two tests share one
// QGuiApplication, which must exist before QFontDatabase is used.
FontCandidates SimplifiedOnTraditional() {
    return {"微软雅黑",   "Microsoft YaHei",
            "微軟正黑體", "Microsoft JhengHei",
            "",           {"Noto Sans CJK SC", "Noto Sans CJK TC"}};
}

TEST(PickFontFace, TakesTheFirstInstalledCandidate) {
    struct Case {
        QStringList installed;
        const char* face;
    };
    // The order of the candidates decides, not that of the installed list: Noto TC is listed
    // before Noto SC in one case, yet SC is picked. With no match the result is "Arial Unicode
    // MS", even though it is not installed in these cases.
    const Case cases[] = {
        {{"Arial", "微软雅黑", "Microsoft YaHei"}, "微软雅黑"},
        {{"Arial", "Microsoft YaHei", "微軟正黑體"}, "Microsoft YaHei"},
        {{"微軟正黑體", "Microsoft JhengHei"}, "微軟正黑體"},
        {{"Microsoft JhengHei", "Noto Sans CJK SC"}, "Microsoft JhengHei"},
        {{"Noto Sans CJK TC", "Noto Sans CJK SC"}, "Noto Sans CJK SC"},
        {{"Noto Sans CJK TC"}, "Noto Sans CJK TC"},
        {{"Arial"}, "Arial Unicode MS"},
        {{}, "Arial Unicode MS"},
        // Names compare exactly.
        {{"microsoft yahei", "Microsoft YaHei "}, "Arial Unicode MS"},
    };
    // Fails the test as soon as it is called, so each case also proves that no font file is asked
    // for.
    auto noFile = [](const QString&) -> bool {
        ADD_FAILURE() << "no font file named";
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed.join(u',').toStdString());
        EXPECT_EQ(PickFontFace(SimplifiedOnTraditional(), c.installed, noFile).toStdString(),
                  c.face);
    }
}

// The file matters only when the first face is missing. If adding it succeeds, the first face is
// returned although the installed list passed in still lacks it. If adding fails, the search goes
// on to the next installed candidate.
TEST(PickFontFace, AFontFileStandsInForTheMissingFirstFace) {
    FontCandidates c = SimplifiedOnTraditional();
    c.fontFile = "yahei.ttf";
    QStringList asked;
    auto added = [&](const QString& file) {
        asked << file;
        return true;
    };
    auto failed = [&](const QString& file) {
        asked << file;
        return false;
    };

    EXPECT_EQ(PickFontFace(c, {"微软雅黑"}, added).toStdString(), "微软雅黑");
    EXPECT_TRUE(asked.isEmpty());  // installed: the file is not needed
    EXPECT_EQ(PickFontFace(c, {"Microsoft YaHei"}, added).toStdString(), "微软雅黑");
    EXPECT_EQ(PickFontFace(c, {"Microsoft YaHei"}, failed).toStdString(), "Microsoft YaHei");
    // Two entries for three calls: the call with the first face installed asked for nothing, the
    // other two asked once each.
    EXPECT_EQ(asked, (QStringList{"yahei.ttf", "yahei.ttf"}));
}

// The lambda holds its own copy of the list, because it is called after this function has
// returned.
LocalisationSetup SetupFor(const char* locale, QStringList families) {
    return {QString::fromLatin1(locale), {}, [families] { return families; }};
}

const QStringList kDebianFaces = {"DejaVu Sans", "Noto Sans CJK SC", "Noto Sans CJK TC",
                                  "Noto Sans CJK KR"};

TEST(ChooseFont, FacesAndCharsetsByLanguageAndSystem) {
    struct Case {
        const char* locale;
        int value;
        QStringList installed;
        const char* face;
        FontCharset charset;
    };
    // A value of -1 leaves the language to the locale; 2 is Simplified and 3 Traditional Chinese.
    // With value 2 on zh_TW, the table's first face and the last resort both keep GB2312, and
    // "Microsoft YaHei" in between gets Big5. With value 0 on zh_TW no Arial is installed, so the
    // face comes from the system's table.
    const Case cases[] = {
        {"zh_CN.UTF-8", -1, {"微软雅黑", "Arial"}, "微软雅黑", FontCharset::GB2312},
        {"en_US.UTF-8", 2, {"Microsoft YaHei", "Arial"}, "Microsoft YaHei", FontCharset::GB2312},
        // A fallback face on a Traditional Chinese system takes the Big5 charset.
        {"zh_TW.UTF-8", 2, {"Microsoft YaHei"}, "Microsoft YaHei", FontCharset::ChineseBig5},
        {"zh_TW.UTF-8", 2, {"微软雅黑"}, "微软雅黑", FontCharset::GB2312},
        {"zh_TW.UTF-8", 2, {}, "Arial Unicode MS", FontCharset::GB2312},
        {"zh_TW.UTF-8", 0, {"微軟正黑體"}, "微軟正黑體", FontCharset::ChineseBig5},
        // On a Linux desktop without the Windows faces the Noto CJK faces carry Chinese.
        {"en_US.UTF-8", 2, kDebianFaces, "Noto Sans CJK SC", FontCharset::GB2312},
        {"en_US.UTF-8", 3, kDebianFaces, "Noto Sans CJK TC", FontCharset::ChineseBig5},
        {"zh_TW.UTF-8", 0, kDebianFaces, "Noto Sans CJK TC", FontCharset::ChineseBig5},
        {"ko_KR.UTF-8", -1, kDebianFaces, "Noto Sans CJK KR", FontCharset::Hangeul},
        {"en_US.UTF-8", -1, kDebianFaces, "Arial Unicode MS", FontCharset::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        Localisation lang(SetupFor(c.locale, c.installed));
        QString emitted;
        // Connected before ChooseFont() runs, so that the face it announces can be compared with
        // the one it stores.
        QObject::connect(&lang, &Localisation::fontChanged,
                         [&](const QString& face, FontCharset) { emitted = face; });
        lang.ChooseLanguageTables(c.value);
        lang.ChooseFont();
        EXPECT_EQ(lang.MainFontName().toStdString(), c.face);
        EXPECT_EQ(emitted, lang.MainFontName());
        EXPECT_EQ(lang.MainFontCharset(), c.charset);
    }
}

// The real font database needs the application object.
class DesktopFonts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals of this function.
        static int argc = 1;
        static char name[] = "test_lang";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application at the end of the suite instead of leaving it to the destruction of
    // static objects.
    static void TearDownTestSuite() { app_.reset(); }

    static std::unique_ptr<QGuiApplication> app_;
};
std::unique_ptr<QGuiApplication> DesktopFonts::app_;

TEST_F(DesktopFonts, ChineseTablesGetAFaceThatWritesTheirScript) {
    const std::pair<int, QFontDatabase::WritingSystem> cases[] = {
        {2, QFontDatabase::SimplifiedChinese},
        {3, QFontDatabase::TraditionalChinese},
    };
    for (const auto& [value, script] : cases) {
        // No family list is passed in, so the chosen face is checked against the fonts of this
        // desktop. The test needs a font installed for each of the two scripts.
        Localisation lang(LocalisationSetup{QStringLiteral("en_US.UTF-8"), {}, {}});
        lang.ChooseLanguageTables(value);
        lang.ChooseFont();
        const QString face = lang.MainFontName();
        SCOPED_TRACE(face.toStdString());
        EXPECT_TRUE(QFontDatabase::families().contains(face));
        EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(script));
    }
}

TEST_F(DesktopFonts, AFontFileIsAddedUntilRemoved) {
    const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(source)) GTEST_SKIP() << "no DejaVu font file";
    test::TempDir dir;
    const QString copy = QString::fromStdString((dir / "face.ttf").string());
    ASSERT_TRUE(QFile::copy(source, copy));
    QFile notAFont(QString::fromStdString((dir / "bad.ttf").string()));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font");
    notAFont.close();

    // Declared after the temporary directory, so it is destroyed before the directory that holds
    // the added file.
    ApplicationFont font;
    // A file that is no font must leave nothing added, and must not stop the next Add() from
    // working.
    EXPECT_FALSE(font.Add(notAFont.fileName()));
    EXPECT_FALSE(font.IsAdded());
    ASSERT_TRUE(font.Add(copy));
    EXPECT_TRUE(font.IsAdded());
    font.Remove();
    EXPECT_FALSE(font.IsAdded());
}

}  // namespace
}  // namespace vt
