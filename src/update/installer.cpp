/*
 * Builds the command line for an installer, starts it as a detached process and polls until it can
 * no longer be signalled or the caller ends the wait. DefaultInstallerLaunch picks how it runs,
 * InstallerCommand turns that choice into program and arguments, and StartInstaller refuses a
 * launch that would give root rights without the helper.
 */
#include "update/installer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/types.h>
#include <unistd.h>
#include <csignal>

namespace vt::update {

namespace {

constexpr int kWaitStepMs = 100;

}  // namespace

InstallerLaunch DefaultInstallerLaunch() {
    const QString helper =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kInstallHelper);
    if (::geteuid() == 0) return {QString(), helper};
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) return {};
    return {pkexec, helper};
}

QStringList InstallerCommand(const QString& path, const InstallerLaunch& launch) {
    // With pkexec and a helper this gives pkexec, helper, path; with neither it gives path,
    // /SILENT, /NOCANCEL. The helper is passed only the path.
    QStringList command;
    if (!launch.elevator.isEmpty()) command << launch.elevator;
    if (!launch.helper.isEmpty()) return command << launch.helper << path;
    command << path;
    for (const char* s : kInstallerSwitches) command << QString::fromLatin1(s);
    return command;
}

int StartInstaller(const QString& path, const InstallerLaunch& launch,
                   const std::function<bool()>& terminating) {
    const bool asRoot = ::geteuid() == 0 || !launch.elevator.isEmpty();
    if (asRoot && launch.helper.isEmpty()) return -1;
    if (launch.helper.isEmpty() &&
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return -1;
    QStringList command = InstallerCommand(path, launch);
    const QString program = command.takeFirst();
    // Detached, so that the installer outlives the program when the program ends first.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, command, QString(), &pid) || pid <= 0) return -1;
    // Signal 0 delivers nothing and only tests whether the pid can be signalled. processEvents
    // returns once nothing is pending, so the sleep keeps the loop from spinning.
    while (::kill(static_cast<pid_t>(pid), 0) == 0) {
        if (terminating && terminating()) return 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitStepMs);
        QThread::msleep(kWaitStepMs);
    }
    return 1;
}

}  // namespace vt::update
