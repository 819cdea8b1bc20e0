#pragma once
// The program's own files and folders, and file helpers. Folder paths end with a '/'.

#include <QString>

class QIODevice;

namespace vt {

// The folder of the running executable.
QString ExeFolder();

// The system's temporary folder; "" when it does not exist.
QString TempFolder();

// The version of a file: the program's own version (compiled in) for "" or the path of the
// executable; "" for any other file, which carries no version here.
QString FileVersion(const QString& path);

// Size of an open file, its position unchanged; -1 for none, a closed device or a stream.
qint64 FileSize(const QIODevice* file);

}  // namespace vt
