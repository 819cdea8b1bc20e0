#pragma once
// The five language tables of the program: one row of text per line, the same rows in the same
// order in every table. Row 0 is the language's name in Chinese, row 1 its own name (language
// menu), row 2 an optional font file in font/, rows 3 and 4 the preferred and the fallback
// interface font face, rows 5 onwards the interface texts.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace vt {

inline constexpr int kLangRowCount = 350;
inline constexpr int kLangRowFontFile = 2;
inline constexpr int kLangRowFontFace = 3;
inline constexpr int kLangRowFallbackFace = 4;

// The tables, numbered by the language tag the program stores in Config_Main.ini.
enum class LangId : int {
    English = 0,
    French = 1,
    SimplifiedChinese = 2,
    TraditionalChinese = 3,
    Korean = 4,
};
inline constexpr int kLangCount = 5;

// The character set a table's texts need from the interface font. Qt has none; the values are
// the ones the Windows font API uses, so a Win32 backend can pass them on unchanged.
enum class FontCharset : std::uint8_t {
    Ansi = 0,
    Hangeul = 129,
    GB2312 = 134,
    ChineseBig5 = 136,
    EastEurope = 238,
};

struct LanguageTable {
    LangId id;
    const char* code;  // "EN", "FR", "ZH-CN", "ZH-TW", "KO"
    FontCharset charset;
    bool inMenu;  // offered in the language menu, so it can become the current table
    QStringList rows;
};

// Parses one table file: UTF-8, one row per line; inside a row "\n", "\t" and "\\" stand for a
// line feed, a tab and a backslash. A carriage return before a line end is dropped.
QStringList ParseLangRows(QByteArrayView utf8);

// The tables compiled into the program, in tag order; loaded on first use.
const std::array<LanguageTable, kLangCount>& LanguageTables();
const LanguageTable& LanguageTableFor(LangId id);

// A row of a table; empty for a row that does not exist.
QString TableRow(const LanguageTable& table, int row);

}  // namespace vt
