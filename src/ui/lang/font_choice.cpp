/*
 * Picks the interface font by trying candidates in a fixed order, with the platform's own faces
 * per language as late choices.
 */
#include "ui/lang/font_choice.h"

#include <QSet>

namespace vt {

QString PickFontFace(const FontCandidates& c, const QStringList& installedFamilies,
                     const std::function<bool(const QString& file)>& addFontFile) {
    const QSet<QString> installed(installedFamilies.begin(), installedFamilies.end());
    if (installed.contains(c.face1)) return c.face1;
    // addFontFile may change the program's fonts, so it is called only when face 1 is not
    // installed and a file is named. Face 1 is then returned by name, without looking at the
    // families the file brought in.
    if (!c.fontFile.isEmpty() && addFontFile(c.fontFile)) return c.face1;
    for (const QString* face : {&c.face2, &c.face3, &c.face4})
        if (installed.contains(*face)) return *face;
    for (const QString& face : c.platformFaces)
        if (installed.contains(face)) return face;
    return QString::fromLatin1(kLastResortFace);
}

QStringList PlatformFontFaces(LangId id) {
    switch (id) {
        case LangId::SimplifiedChinese:
            return {QStringLiteral("Noto Sans CJK SC")};
        case LangId::TraditionalChinese:
            return {QStringLiteral("Noto Sans CJK TC")};
        case LangId::Korean:
            return {QStringLiteral("Noto Sans CJK KR")};
        case LangId::English:
        case LangId::French:
            break;
    }
    return {};
}

}  // namespace vt
