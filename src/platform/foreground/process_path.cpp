#include "platform/foreground/process_path.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <array>
#include <climits>
#include <string>

namespace vt {

QString ProcessExecutablePath(qint64 pid) {
    if (pid <= 0) return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    const QString path = QFile::decodeName(QByteArray(buffer.data(), static_cast<int>(n)));
    if (path.size() < 2 || path.size() > kMaxExecutablePathLength) return {};
    return path;
}

}  // namespace vt
