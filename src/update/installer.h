#pragma once
// Starting a downloaded (and verified) installer: made executable, started with the installer
// switches, through pkexec when the program does not run as root and pkexec is there, and
// waited for while events run.

#include <QString>
#include <QStringList>
#include <functional>

namespace vt::update {

inline constexpr const char* kInstallerSwitches[] = {"/SILENT", "/NOCANCEL"};

// The program and arguments that start the installer; elevator empty = start it directly.
QStringList InstallerCommand(const QString& path, const QString& elevator);

// pkexec when the program does not run as root and pkexec is installed; empty otherwise.
QString DefaultElevator();

// 1 when the installer ended, 0 when `terminating` turned true while waiting, -1 when it could
// not be made executable or started.
int StartInstaller(const QString& path, const QString& elevator,
                   const std::function<bool()>& terminating);

}  // namespace vt::update
