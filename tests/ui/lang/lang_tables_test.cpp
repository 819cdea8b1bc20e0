// The compiled-in tables: their shape, the rows the program relies on, and the rules every
// translation keeps (placeholders, trailing spaces) so a text never breaks where it is shown.

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ui/lang/lang_table.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

// Holds the compiled-in language tables to one layout, in which a text is found by its row number.
// Rows 0 to 4 are a header that differs by language, and from row 5 on each translation is
// compared with the English row of the same number. The row parser and the language menu are then
// checked on their own. Strings are compared as UTF-8 so that a failure prints readable text.
std::string Utf8(const QString& s) {
    return s.toStdString();
}

TEST(LangTables, EveryTableHasAllRowsAndItsHeader) {
    struct Header {
        LangId id;
        const char* code;
        FontCharset charset;
        bool inMenu;
        // Row 1 is the caption shown in the language menu, and rows 3 and 4 are the font faces
        // tried for the language.
        const char* rows[5];
    };
    const Header headers[] = {
        {LangId::English, "EN", FontCharset::Ansi, true, {"英文", "ENGLISH", "", "Arial", "Arial"}},
        {LangId::French,
         "FR",
         FontCharset::EastEurope,
         true,
         {"法文", "FRANÇAIS", "", "Arial", "Arial"}},
        {LangId::SimplifiedChinese,
         "ZH-CN",
         FontCharset::GB2312,
         true,
         {"簡體中文", "中文(简体)", "", "微软雅黑", "Microsoft YaHei"}},
        {LangId::TraditionalChinese,
         "ZH-TW",
         FontCharset::ChineseBig5,
         true,
         {"繁體中文", "中文(繁體)", "", "微軟正黑體", "Microsoft JhengHei"}},
        {LangId::Korean,
         "KO",
         FontCharset::Hangeul,
         true,
         {"韓文", "한국의", "", "바탕체", "Batang"}},
    };
    for (const Header& h : headers) {
        const LanguageTable& t = LanguageTableFor(h.id);
        SCOPED_TRACE(h.code);
        // The count must match exactly: one row too few or too many in the middle would shift each
        // text after it.
        EXPECT_EQ(t.rows.size(), kLangRowCount);
        EXPECT_STREQ(t.code, h.code);
        EXPECT_EQ(t.charset, h.charset);
        EXPECT_EQ(t.inMenu, h.inMenu);
        for (int row = 0; row < 5; ++row) EXPECT_EQ(Utf8(TableRow(t, row)), h.rows[row]) << row;
    }
}

TEST(LangTables, EnglishRowsKeepTheirExactText) {
    const LanguageTable& en = LanguageTableFor(LangId::English);
    // Spaces count here. Rows 254 to 259 are padded to 11 characters, for example "EQ ON" with six
    // spaces, so trimming a row breaks the match.
    const std::pair<int, const char*> rows[] = {
        {5, "Configuration"},
        {77, "Button off"},
        {191, "AT LEAST ONE BUTTON MUST BE \"CLICK\""},
        {195, "RESET \"SINGLE LED SETTING\""},
        {248, "MASTER "},
        {254, "EQ ON      "},
        {255, "DEFAULT    "},
        {256, "THEATER    "},
        {257, "BATHROOM   "},
        {258, "LIVINGROOM "},
        {259, "CORRIDOR   "},
        {264, "MASTER "},
        {285, "Device initial…"},
        {311,
         "Make sure that your device is connected to a turned-on PC and keep it  online "
         "during update."},
        {312,
         "When you install the latest version of the software, all of your settings will be "
         "replaced by default setting. Make sure  to continue?"},
        {317, "Check for online updates"},
        {328, "Exchange keys (ZQSD & arrow keys)"},
        {329, "Start with the desktop"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(Utf8(TableRow(en, row)), text) << row;
}

// printf-style conversions ("%s", "%d", "%-4.2x", "%%") in order of appearance.
std::vector<std::string> Placeholders(const QString& text) {
    // The space is one of the flags, so "50% of" would give "% o", while a "%" at the end of a
    // text gives nothing. Length modifiers are not known: "%ld" is found as "%l".
    static const QRegularExpression re(QStringLiteral("%[-+ #0]*[0-9*]*(?:\\.[0-9*]+)?[a-zA-Z%]"));
    std::vector<std::string> found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.push_back(it.next().captured().toStdString());
    return found;
}

TEST(LangTables, TranslationsAreCompleteAndKeepPlaceholdersAndSpacing) {
    const LanguageTable& en = LanguageTableFor(LangId::English);
    for (LangId id :
         {LangId::French, LangId::SimplifiedChinese, LangId::TraditionalChinese, LangId::Korean}) {
        const LanguageTable& t = LanguageTableFor(id);
        SCOPED_TRACE(t.code);
        // Starts after the header, whose rows are meant to differ between languages and may be
        // empty.
        for (int row = 5; row < kLangRowCount; ++row) {
            const QString source = TableRow(en, row);
            const QString text = TableRow(t, row);
            EXPECT_FALSE(text.trimmed().isEmpty()) << row;
            // The order is compared too, because printf-style arguments are matched by position: a
            // translation that swaps "%s" and "%d" fails.
            EXPECT_EQ(Placeholders(text), Placeholders(source)) << row;
            // Only the presence of a space at the end is compared, not the number, so a
            // translation may pad to another width.
            EXPECT_EQ(text.endsWith(u' '), source.endsWith(u' ')) << row;
            EXPECT_EQ(text.startsWith(u' '), source.startsWith(u' ')) << row;
            EXPECT_EQ(text.contains(u'\n'), source.contains(u'\n')) << row;
            EXPECT_EQ(text.contains(u'\t'), source.contains(u'\t')) << row;
        }
    }
}

TEST(LangTables, PlaceholderPatternFindsConversions) {
    // "%d%%" gives two entries, since the search goes on after the end of each match and takes
    // "%%" as one conversion.
    EXPECT_EQ(Placeholders(QStringLiteral("(FW: %s) %d%% at %-4.2x")),
              (std::vector<std::string>{"%s", "%d", "%%", "%-4.2x"}));
    EXPECT_TRUE(Placeholders(QStringLiteral("100%")).empty());
}

TEST(LangTables, ParsingHandlesEscapesEmptyRowsAndLineEnds) {
    // The carriage return before the line feed is dropped, the empty line stays as a row, and
    // trailing spaces survive. An unknown escape such as \q and a single backslash at the end are
    // kept as they are.
    const QStringList rows = ParseLangRows("one\\ntwo\\tx\\\\y\r\n\nTrail  \n\\q\\");
    EXPECT_EQ(rows, (QStringList{"one\ntwo\tx\\y", "", "Trail  ", "\\q\\"}));
    // A line feed ends a row and does not start another, so "a" with one gives a single row.
    EXPECT_EQ(ParseLangRows("a\n"), QStringList{"a"});
    EXPECT_TRUE(ParseLangRows("").isEmpty());
}

TEST(LangTables, LanguageMenuOffersEveryTableWithItsTag) {
    std::vector<std::pair<std::string, int>> menu;
    for (const LanguageMenuEntry& entry : LanguageMenu())
        menu.emplace_back(Utf8(entry.caption), entry.tag);
    // The tags are the values that ChooseLanguageTables() takes, so a changed order would give
    // stored choices another language.
    EXPECT_EQ(
        menu,
        (std::vector<std::pair<std::string, int>>{
            {"ENGLISH", 0}, {"FRANÇAIS", 1}, {"中文(简体)", 2}, {"中文(繁體)", 3}, {"한국의", 4}}));
}

}  // namespace
}  // namespace vt
