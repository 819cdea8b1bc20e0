/*
 * Runs a child process while the test blocks, then packs its status and both output streams into
 * one result.
 */
#include "support/process_run.h"

#include <QProcess>

namespace vt::test {

ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const std::filesystem::path& folder,
                         const std::function<void()>& childSetUp) {
    QProcess process;
    if (childSetUp) process.setChildProcessModifier(childSetUp);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(program, args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        // kill() only requests the end; the second wait collects it, so the exit status below is
        // final.
        process.kill();
        process.waitForFinished();
    }
    // A killed or crashed child gives -1, an exit with code 3 gives 3.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

}  // namespace vt::test
