#pragma once
// Which interface font face to use for the current language, given the faces installed.

#include <QString>
#include <QStringList>

#include <functional>

#include "ui/lang/lang_table.h"

namespace vt {

// The face taken when no candidate is installed; the system substitutes a font for it.
inline constexpr const char* kLastResortFace = "Arial Unicode MS";

struct FontCandidates {
    QString face1;              // row 3 of the current table
    QString face2;              // row 4 of the current table
    QString face3;              // row 3 of the system table
    QString face4;              // row 4 of the system table
    QString fontFile;           // row 2 of the current table: a file in font/, or empty
    QStringList platformFaces;  // faces this platform usually has for the languages in use
};

// Face 1 when installed; else face 1 when the table's font file can be added (addFontFile gets
// the file name and says whether adding it worked); else the first installed of faces 2-4, then
// of the platform faces; else kLastResortFace. Names compare exactly.
QString PickFontFace(const FontCandidates& candidates, const QStringList& installedFamilies,
                     const std::function<bool(const QString& file)>& addFontFile);

// Faces that carry the language's script on a desktop where the tables' Windows faces are
// absent (on Debian from fonts-noto-cjk); empty for languages any face can show.
QStringList PlatformFontFaces(LangId id);

}  // namespace vt
