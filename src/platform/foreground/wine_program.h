#pragma once
// Windows programs run by Wine (or Proton): the kernel names the Wine loader as the process's
// executable, while the program itself is on the command line, often as a Windows path
// ("C:\Games\game.exe"). These functions find that program and map it to its Unix path through
// the Wine prefix's drive links, so that it can match a bound game path.

#include <QString>
#include <QStringList>

namespace vt {

// Whether `exePath` is one of Wine's loaders (wine, wine64, wine-preloader, wine64-preloader).
bool IsWineLoader(const QString& exePath);

// The Windows program among `arguments` (the first that ends in ".exe", loaders skipped) as a
// Unix path: a drive path through `prefix`/dosdevices (Z: is the root when the prefix has no
// link for it), a relative path from `workingFolder`. A drive the prefix does not map leaves the
// Windows path as it is. Resolved to the file's real path when it exists. Empty when there is
// no such argument.
QString ResolveWineProgram(const QStringList& arguments, const QString& workingFolder,
                           const QString& prefix);

// ResolveWineProgram for a running process: its command line, working folder and Wine prefix
// (WINEPREFIX from its environment, else ~/.wine of its HOME). Empty when the process cannot be
// looked at.
QString WineProgramOfProcess(qint64 pid);

}  // namespace vt
