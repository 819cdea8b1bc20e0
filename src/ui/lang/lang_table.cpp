/*
 * Turns the language files compiled in as resources into tables of rows. The first call of
 * LanguageTables loads all five through LoadRows, ParseLangRows and UnescapeRow; later calls
 * return the same tables. Texts are found by row number alone, so parsing must keep every line,
 * blank ones too.
 */
#include "ui/lang/lang_table.h"

#include <QFile>

// The resource initialiser has to be named from the global namespace.
static void InitLangResources() {
    Q_INIT_RESOURCE(lang);
}

namespace vt {

namespace {

QString UnescapeRow(QByteArrayView line) {
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash at the very end of a row has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == line.size()) {
            out.append(c);
            continue;
        }
        const char next = line[++i];
        switch (next) {
            case 'n':
                out.append('\n');
                break;
            case 't':
                out.append('\t');
                break;
            case '\\':
                out.append('\\');
                break;
            default:  // not an escape: keep both characters
                out.append(c);
                out.append(next);
        }
    }
    // Decoding comes last. Working on bytes is sound because in UTF-8 a backslash byte never
    // occurs inside a longer character.
    return QString::fromUtf8(out);
}

QStringList LoadRows(const char* file) {
    QFile f(QStringLiteral(":/lang/") + QLatin1StringView(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseLangRows(f.readAll());
}

}  // namespace

QStringList ParseLangRows(QByteArrayView utf8) {
    QStringList rows;
    qsizetype start = 0;
    // A blank line yields an empty row, but a final line feed adds none: "a", a blank line and
    // "b", each with its line feed, give three rows.
    while (start < utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0) end = utf8.size();
        QByteArrayView line = utf8.sliced(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        rows.append(UnescapeRow(line));
        start = end + 1;
    }
    return rows;
}

const std::array<LanguageTable, kLangCount>& LanguageTables() {
    static const std::array<LanguageTable, kLangCount> tables = [] {
        // The resources must be registered before LoadRows opens them, as a file that cannot be
        // opened gives a table without rows.
        InitLangResources();
        // The order must follow the LangId values, because LanguageTableFor uses the id as the
        // index.
        return std::array<LanguageTable, kLangCount>{{
            {LangId::English, "EN", FontCharset::Ansi, true, LoadRows("en.txt")},
            {LangId::French, "FR", FontCharset::EastEurope, true, LoadRows("fr.txt")},
            {LangId::SimplifiedChinese, "ZH-CN", FontCharset::GB2312, true, LoadRows("zh-cn.txt")},
            {LangId::TraditionalChinese, "ZH-TW", FontCharset::ChineseBig5, true,
             LoadRows("zh-tw.txt")},
            {LangId::Korean, "KO", FontCharset::Hangeul, true, LoadRows("ko.txt")},
        }};
    }();
    return tables;
}

// The id is not checked, so a number from outside must be tested against 0..kLangCount - 1 before
// it is cast.
const LanguageTable& LanguageTableFor(LangId id) {
    return LanguageTables()[static_cast<std::size_t>(id)];
}

QString TableRow(const LanguageTable& table, int row) {
    if (row < 0 || row >= table.rows.size()) return {};
    return table.rows[row];
}

}  // namespace vt
