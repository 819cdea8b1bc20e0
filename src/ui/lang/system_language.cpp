/*
 * Takes the message locale from the environment or Qt and reduces its name to a language and a
 * territory, which pick the table.
 */
#include "ui/lang/system_language.h"

#include <QLocale>
#include <QtGlobal>

namespace vt {

QString SystemLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, so the next one is tried.
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return QLocale::system().name();
}

LangId SystemTableForLocale(QStringView localeName) {
    // "language_TERRITORY.encoding@modifier"; only language and territory matter.
    QStringView name = localeName;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'.' || name[i] == u'@') {
            name.truncate(i);
            break;
        }
    }
    // The first separator splits the name: "zh_TW.UTF-8" is cut to "zh_TW", sep is 2, and the
    // parts are "zh" and "TW". Without one, the territory stays empty.
    qsizetype sep = -1;
    for (qsizetype i = 0; i < name.size() && sep < 0; ++i)
        if (name[i] == u'_' || name[i] == u'-') sep = i;
    const QStringView language = sep >= 0 ? name.left(sep) : name;
    const QStringView territory = sep >= 0 ? name.mid(sep + 1) : QStringView();

    auto is = [](QStringView a, const char* b) {
        return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
    };
    if (is(language, "zh") && (is(territory, "TW") || is(territory, "HK")))
        return LangId::TraditionalChinese;
    if (is(language, "fr") && is(territory, "FR")) return LangId::French;
    // Korean needs no territory, while "fr_CA" or a bare "zh" ends as English.
    if (is(language, "ko")) return LangId::Korean;
    if (is(language, "zh") && is(territory, "CN")) return LangId::SimplifiedChinese;
    return LangId::English;
}

}  // namespace vt
