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

QString DefaultElevator() {
    if (::geteuid() == 0) return {};
    return QStandardPaths::findExecutable(QStringLiteral("pkexec"));
}

QStringList InstallerCommand(const QString& path, const QString& elevator) {
    QStringList command;
    if (!elevator.isEmpty()) command << elevator;
    command << path;
    for (const char* s : kInstallerSwitches) command << QString::fromLatin1(s);
    return command;
}

int StartInstaller(const QString& path, const QString& elevator,
                   const std::function<bool()>& terminating) {
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return -1;
    QStringList command = InstallerCommand(path, elevator);
    const QString program = command.takeFirst();
    // Detached, so that the installer outlives the program when the program ends first.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, command, QString(), &pid) || pid <= 0) return -1;
    while (::kill(static_cast<pid_t>(pid), 0) == 0) {
        if (terminating && terminating()) return 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitStepMs);
        QThread::msleep(kWaitStepMs);
    }
    return 1;
}

}  // namespace vt::update
