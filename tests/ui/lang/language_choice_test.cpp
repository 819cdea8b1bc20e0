// Choosing the tables from the Language value and the system language, the text services, and
// storing the user's choice in Config_Main.ini.

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/lang/system_language.h"

namespace vt {
namespace {

// Follows the language setting from the stored number and the system locale to the table in use,
// its texts and the configuration file. The tests build a Localisation with a fixed locale and
// family list, so the machine's own settings play no part, and call ChooseLanguageTables() before
// they read texts. The free functions LangText() and LangCode() answer from the current
// Localisation object. The SetLanguage tests share a fixture that records the signals and reads
// the stored value back from disk.
const QStringList kWindowsFaces = {"Arial", "Tahoma", "Microsoft YaHei", "Microsoft JhengHei"};

LocalisationSetup SetupFor(const char* locale, QStringList families = kWindowsFaces) {
    return {QString::fromLatin1(locale), {}, [families] { return families; }};
}

TEST(SystemLanguage, LocaleNamesMapToTables) {
    // The region matters for French and Chinese: "fr" and "fr_CA" fall back to English, as do
    // "zh", "zh_SG" and "zh_MO". Korean is accepted without a region. An encoding after "." or a
    // modifier after "@" is ignored, and "-" separates as well as "_".
    const std::pair<const char*, LangId> cases[] = {
        {"zh_TW.UTF-8", LangId::TraditionalChinese},
        {"zh_HK", LangId::TraditionalChinese},
        {"zh-TW", LangId::TraditionalChinese},
        {"zh_MO.UTF-8", LangId::English},
        {"fr_FR.UTF-8", LangId::French},
        {"fr_FR@euro", LangId::French},
        {"fr_CA.UTF-8", LangId::English},
        {"fr", LangId::English},
        {"ko_KR.UTF-8", LangId::Korean},
        {"ko", LangId::Korean},
        {"zh_CN.GB2312", LangId::SimplifiedChinese},
        {"zh_SG.UTF-8", LangId::English},
        {"zh", LangId::English},
        {"en_US.UTF-8", LangId::English},
        {"de_DE.UTF-8", LangId::English},
        {"C", LangId::English},
        {"POSIX", LangId::English},
    };
    for (const auto& [locale, id] : cases)
        EXPECT_EQ(SystemTableForLocale(QString::fromLatin1(locale)), id) << locale;
}

TEST(LanguageChoice, CurrentAndSystemTables) {
    struct Case {
        const char* locale;
        int value;
        const char* current;
        const char* system;
    };
    const Case cases[] = {
        // Unset: the system's language.
        {"fr_FR.UTF-8", -1, "FR", "FR"},
        {"ko_KR.UTF-8", -1, "KO", "KO"},
        {"zh_TW.UTF-8", -1, "ZH-TW", "ZH-TW"},
        {"zh_CN.UTF-8", -1, "ZH-CN", "ZH-CN"},
        {"en_GB.UTF-8", -1, "EN", "EN"},
        // Values without a menu entry follow the system language.
        {"zh_CN.UTF-8", 5, "ZH-CN", "ZH-CN"},
        {"fr_FR.UTF-8", -2, "FR", "FR"},
        {"zh_TW.UTF-8", 7, "ZH-TW", "ZH-TW"},
        // A chosen language wins over the system's.
        {"zh_CN.UTF-8", 0, "EN", "ZH-CN"},
        {"zh_CN.UTF-8", 1, "FR", "ZH-CN"},
        {"en_GB.UTF-8", 4, "KO", "EN"},
        {"fr_FR.UTF-8", 3, "ZH-TW", "FR"},
        {"en_US.UTF-8", 2, "ZH-CN", "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        Localisation lang(SetupFor(c.locale));
        lang.ChooseLanguageTables(c.value);
        // The number is kept as given, even when it has no table: 5 on zh_CN still reads as 5
        // while the Simplified Chinese table is used.
        EXPECT_EQ(lang.Language(), c.value);
        EXPECT_STREQ(lang.CurrentTable()->code, c.current);
        EXPECT_STREQ(lang.SystemTable()->code, c.system);
        EXPECT_EQ(lang.LangCode(false).toStdString(), c.current);
        // With true the code stays "EN" in each of these cases, whichever table is current.
        EXPECT_EQ(lang.LangCode(true).toStdString(), "EN");
    }
}

TEST(LanguageChoice, FirstStartOnAFrenchOrKoreanSystemSpeaksItsLanguage) {
    struct Case {
        const char* locale;
        const char* exitText;
        QStringList families;
        const char* font;
        FontCharset charset;
    };
    // Korean needs the extra family because the Windows list holds neither of the faces named in
    // the Korean table's header.
    const Case cases[] = {
        {"fr_FR.UTF-8", "Quitter", kWindowsFaces, "Arial", FontCharset::EastEurope},
        {"ko_KR.UTF-8", "종료", kWindowsFaces + QStringList{"Noto Sans CJK KR"}, "Noto Sans CJK KR",
         FontCharset::Hangeul},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Localisation lang(SetupFor(c.locale, c.families));
        lang.ChooseLanguageTables(-1);
        lang.ChooseFont();
        EXPECT_EQ(lang.LangText(6).toStdString(), c.exitText);
        EXPECT_EQ(lang.MainFontName().toStdString(), c.font);
        EXPECT_EQ(lang.MainFontCharset(), c.charset);
    }
}

TEST(LanguageChoice, TextServicesReadTheCurrentTable) {
    // Needs a moment with no Localisation alive. The objects of earlier tests are gone by now, and
    // must not remain registered as the current one.
    EXPECT_TRUE(LangText(5).isEmpty());  // no Localisation at all
    EXPECT_EQ(LangCode(false).toStdString(), "EN");

    Localisation lang(SetupFor("zh_TW.UTF-8"));
    EXPECT_EQ(Localisation::Current(), &lang);
    EXPECT_TRUE(LangText(5).isEmpty());  // no table chosen yet
    lang.ChooseLanguageTables(-1);
    EXPECT_EQ(LangText(6).toStdString(), "結束");
    EXPECT_EQ(LangText(1).toStdString(), "中文(繁體)");
    EXPECT_EQ(LangCode(false).toStdString(), "ZH-TW");
    // Both ends just outside the table give an empty text instead of reading past it; the last
    // valid row is kLangRowCount - 1.
    EXPECT_TRUE(LangText(-1).isEmpty());
    EXPECT_TRUE(LangText(kLangRowCount).isEmpty());
    EXPECT_FALSE(LangText(kLangRowCount - 1).isEmpty());
}

class SetLanguageTest : public ::testing::Test {
  protected:
    std::filesystem::path IniPath() const { return dir.path() / "Config_Main.ini"; }
    int StoredLanguage() const {
        IniFile ini;
        EXPECT_TRUE(ini.Load(IniPath()));
        // The default of -99 is no value that these tests store, so a missing key cannot pass for
        // a real choice or for the unset value -1.
        return ini.ReadInteger("Setting", "Language", -99);
    }

    // The signals are connected before a test chooses its first tables. The counts therefore also
    // show that ChooseLanguageTables() by itself announces no change; SetLanguage() does.
    void SetUp() override {
        QObject::connect(&lang, &Localisation::textsChanged, [this] { ++texts; });
        QObject::connect(&lang, &Localisation::fontChanged,
                         [this](const QString& face, FontCharset) { fonts.push_back(face); });
        QObject::connect(&lang, &Localisation::languageChanged,
                         [this](int tag) { changes.push_back(tag); });
    }

    test::TempDir dir;
    Localisation lang{SetupFor("zh_CN.UTF-8")};
    int texts = 0;
    std::vector<QString> fonts;
    std::vector<int> changes;
};

// Zero is a choice of its own and differs from -1, which follows the system. On a Chinese system
// English must therefore be stored as 0, or the next start would return to Chinese.
TEST_F(SetLanguageTest, PickingEnglishWhileFollowingTheSystemStoresZeroAndAppliesTexts) {
    ASSERT_TRUE(WriteFileAtomic(IniPath(), "[Setting]\nWWW=https://example.com/help\n"));
    lang.ChooseLanguageTables(-1);
    ASSERT_STREQ(lang.CurrentTable()->code, "ZH-CN");

    lang.SetLanguage(dir.path(), 0);

    EXPECT_EQ(lang.Language(), 0);
    EXPECT_EQ(lang.LangText(5).toStdString(), "Configuration");
    EXPECT_EQ(texts, 1);
    // The font is chosen again together with the tables, and announced once.
    EXPECT_EQ(fonts, std::vector<QString>{"Arial"});
    EXPECT_EQ(changes, std::vector<int>{0});
    EXPECT_EQ(StoredLanguage(), 0);
    IniFile ini;
    ini.Load(IniPath());
    // The other key in the same section must survive, so storing the language updates the file and
    // does not replace its content.
    EXPECT_EQ(ini.ReadString("Setting", "WWW"), "https://example.com/help");
}

// SetLanguage() compares with the value in use and returns early when they are equal, before it
// writes or signals. After the step from 2 to 3, the repeated 3 leaves the count of text changes
// at 1.
TEST_F(SetLanguageTest, PickingTheStoredValueDoesNothing) {
    lang.ChooseLanguageTables(2);
    lang.SetLanguage(dir.path(), 2);
    EXPECT_EQ(texts, 0);
    EXPECT_TRUE(fonts.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(std::filesystem::exists(IniPath()));

    lang.SetLanguage(dir.path(), 3);
    lang.SetLanguage(dir.path(), 3);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(StoredLanguage(), 3);
}

// The target directory does not exist, so the value cannot be stored. The new table is applied and
// announced all the same, and the directory is not created on the way.
TEST_F(SetLanguageTest, UnwritableConfigKeepsTheChoiceForThisRun) {
    lang.ChooseLanguageTables(-1);
    lang.SetLanguage(dir.path() / "missing", 3);
    EXPECT_EQ(lang.Language(), 3);
    EXPECT_STREQ(lang.CurrentTable()->code, "ZH-TW");
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace vt
