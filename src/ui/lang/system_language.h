#pragma once
// The system's language, which picks the system table: the table used when the settings ask to
// follow the system, and whose fonts serve as fallbacks.

#include <QString>
#include <QStringView>

#include "ui/lang/lang_table.h"

namespace vt {

// The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG, else
// Qt's system locale ("fr_FR.UTF-8", "zh_TW", "C" ...).
QString SystemLocaleName();

// Chinese (Taiwan or Hong Kong) -> Traditional Chinese; French (France) -> French; Korean ->
// Korean; Chinese (PRC) -> Simplified Chinese; anything else -> English.
LangId SystemTableForLocale(QStringView localeName);

}  // namespace vt
