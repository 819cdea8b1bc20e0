/*
 * Finds the running program through /proc/self/exe, and answers questions about folders, versions
 * and file sizes from Qt's file classes. ExeFolder and FileVersion share the resolved executable
 * path.
 */
#include "platform/system/app_files.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace vt {

namespace {

QString ExePath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString ExeFolder() {
    return WithSlash(QFileInfo(ExePath()).absolutePath());
}

QString TempFolder() {
    const QString temp = QDir::tempPath();
    return QFileInfo(temp).isDir() ? WithSlash(temp) : QString();
}

QString FileVersion(const QString& path) {
    // Both sides are canonical paths, so a symbolic link to the executable also gets the program's
    // version.
    if (path.isEmpty() || QFileInfo(path).canonicalFilePath() == ExePath())
        return QStringLiteral(VT_VERSION);
    return {};
}

qint64 FileSize(const QIODevice* file) {
    if (!file || !file->isOpen() || file->isSequential()) return -1;
    return file->size();
}

}  // namespace vt
