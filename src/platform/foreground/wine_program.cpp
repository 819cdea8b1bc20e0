/*
 * Finds the Windows program a Wine process runs and turns its name into a Unix path.
 * WineProgramOfProcess collects the command line, environment and working folder from /proc and
 * hands them to ResolveWineProgram, which looks only at its arguments and the file system. There
 * the first ".exe" argument is handled as a drive path, an absolute Unix path or a relative one.
 */
#include "platform/foreground/wine_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

// /proc files of processes are small; a command line or environment beyond this is not read.
constexpr qint64 kMaxProcFileBytes = 256 * 1024;

QList<QByteArray> ProcStrings(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.read(kMaxProcFileBytes);
    // Each string ends with a zero byte: "a\0b\0" would otherwise split into three entries, the
    // last one empty.
    if (bytes.endsWith('\0')) bytes.chop(1);
    return bytes.isEmpty() ? QList<QByteArray>() : bytes.split('\0');
}

// The first match wins. The '=' is part of the comparison, so HOME does not match HOMEDRIVE=C:.
QString EnvironmentValue(const QList<QByteArray>& environment, const QByteArray& name) {
    for (const QByteArray& entry : environment)
        if (entry.startsWith(name + '=')) return QFile::decodeName(entry.mid(name.size() + 1));
    return {};
}

// "C:\dir\game.exe" -> the drive letter (lower case) and "dir/game.exe"; false for other paths.
bool SplitDrivePath(const QString& path, QChar& drive, QString& rest) {
    if (path.size() < 3 || !path[0].isLetter() || path[1] != u':' ||
        (path[2] != u'\\' && path[2] != u'/'))
        return false;
    drive = path[0].toLower();
    rest = path.mid(3);
    rest.replace(u'\\', u'/');
    return true;
}

}  // namespace

bool IsWineLoader(const QString& exePath) {
    const QString name = QFileInfo(exePath).fileName();
    return name == u"wine" || name == u"wine64" || name == u"wine-preloader" ||
           name == u"wine64-preloader";
}

QString ResolveWineProgram(const QStringList& arguments, const QString& workingFolder,
                           const QString& prefix) {
    QString program;
    for (const QString& argument : arguments) {
        if (IsWineLoader(argument)) continue;
        if (argument.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
            program = argument;
            break;
        }
    }
    if (program.isEmpty()) return {};
    // NT forms of a drive path.
    for (const QString& nt : {QStringLiteral("\\??\\"), QStringLiteral("\\\\?\\")})
        if (program.startsWith(nt)) program = program.mid(nt.size());

    QString unixPath;
    QChar drive;
    QString rest;
    if (SplitDrivePath(program, drive, rest)) {
        // For "C:\dir\game.exe" this is the link dosdevices/c: in the prefix. exists() follows the
        // link, so one whose target is gone counts as unmapped.
        const QFileInfo link(prefix + QStringLiteral("/dosdevices/") + drive + u':');
        QString root;
        if (!prefix.isEmpty() && link.exists())
            root = link.canonicalFilePath();
        else if (drive == u'z')
            root = QStringLiteral("/");
        if (root.isEmpty()) return program;
        unixPath = root + u'/' + rest;
    } else if (program.startsWith(u'/')) {
        unixPath = program;
    } else {
        QString relative = program;
        relative.replace(u'\\', u'/');
        // Without a folder to start from, a relative name cannot be placed. Otherwise
        // "bin\game.exe" run from /home/u/app gives /home/u/app/bin/game.exe.
        if (workingFolder.isEmpty()) return {};
        unixPath = workingFolder + u'/' + relative;
    }
    // Also folds the double slash left when the drive's root is "/" itself: "//opt/game.exe"
    // becomes "/opt/game.exe".
    unixPath = QDir::cleanPath(unixPath);
    const QFileInfo file(unixPath);
    return file.exists() ? file.canonicalFilePath() : unixPath;
}

QString WineProgramOfProcess(qint64 pid) {
    if (pid <= 0) return {};
    QStringList arguments;
    for (const QByteArray& argument : ProcStrings(pid, "cmdline"))
        arguments.push_back(QFile::decodeName(argument));
    if (arguments.isEmpty()) return {};
    const QList<QByteArray> environment = ProcStrings(pid, "environ");
    QString prefix = EnvironmentValue(environment, "WINEPREFIX");
    // An empty WINEPREFIX counts as unset. If HOME is missing too, the prefix stays empty and only
    // Z: can be mapped.
    if (prefix.isEmpty()) {
        const QString home = EnvironmentValue(environment, "HOME");
        if (!home.isEmpty()) prefix = home + QStringLiteral("/.wine");
    }
    const QString workingFolder =
        QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
    return ResolveWineProgram(arguments, workingFolder, prefix);
}

}  // namespace vt
