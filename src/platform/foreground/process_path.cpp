/*
 * Follows the process's /proc exe link and, when that names a Wine loader, swaps in the program
 * found on its command line if there is one.
 */
#include "platform/foreground/process_path.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <array>
#include <climits>
#include <string>

#include "platform/foreground/wine_program.h"

namespace vt {

QString ProcessExecutablePath(qint64 pid) {
    if (pid <= 0) return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target without an error, so a result that fills the whole buffer may be
    // incomplete and is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    QString path = QFile::decodeName(QByteArray(buffer.data(), static_cast<int>(n)));
    // A program run by Wine counts as the Windows program, not as the loader.
    if (IsWineLoader(path)) {
        const QString program = WineProgramOfProcess(pid);
        if (!program.isEmpty()) path = program;
    }
    // Checked last, so the limits apply to a Wine program's path too.
    if (path.size() < 2 || path.size() > kMaxExecutablePathLength) return {};
    return path;
}

}  // namespace vt
