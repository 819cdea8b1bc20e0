/*
 * Forwards each request to the Localisation that is current at the time of the call. Nothing is
 * cached here, so a caller sees a new language or font by asking again.
 */
#include "ui/lang/lang_text.h"

#include "ui/lang/localisation.h"

namespace vt {

QString LangText(int row) {
    const Localisation* l = Localisation::Current();
    return l ? l->LangText(row) : QString();
}

QString LangCode(bool english) {
    const Localisation* l = Localisation::Current();
    return l ? l->LangCode(english) : QStringLiteral("EN");
}

QString MainFontName() {
    const Localisation* l = Localisation::Current();
    return l ? l->MainFontName() : QString();
}

FontCharset MainFontCharset() {
    const Localisation* l = Localisation::Current();
    return l ? l->MainFontCharset() : FontCharset::Ansi;
}

}  // namespace vt
