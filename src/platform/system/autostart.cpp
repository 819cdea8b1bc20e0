/*
 * Turns autostart on and off through one desktop entry file, whose presence is the setting.
 * SetAutostart writes or removes it and AutostartEnabled reads it back, both through EntryPath, so
 * they agree on the place.
 */
#include "platform/system/autostart.h"

#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/atomic_file.h"

namespace vt {

namespace {

constexpr std::size_t kMaxEntryBytes = 64 * 1024;

std::filesystem::path EntryPath(const std::filesystem::path& configHome) {
    return configHome / "autostart" / kAutostartFileName;
}

}  // namespace

std::string AutostartExec(const std::string& program) {
    // Inside the quotes `"`, `` ` ``, `$` and `\` take a backslash; the value as a whole is a
    // desktop entry string, where a backslash is written twice; `%` starts a field code.
    std::string out = "\"";
    for (const char c : program) {
        if (c == '\n' || c == '\r') return {};
        if (c == '"' || c == '`' || c == '$') {
            // Two escaping layers meet here: `$` is written as `\\$`, which the string rules read
            // as `\$` and the quoting rules as `$`. A backslash of the path needs four for the
            // same reason.
            out += "\\\\";
            out += c;
        } else if (c == '\\') {
            out += "\\\\\\\\";
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    return out + "\" Hide";
}

bool AutostartEnabled(const std::filesystem::path& configHome) {
    const auto bytes = ReadFileBytes(EntryPath(configHome), kMaxEntryBytes);
    if (!bytes) return false;
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(lines, line);) {
        // Blanks are dropped so that `Hidden = true` matches as well, and the carriage return so
        // that the line end does not matter.
        std::erase_if(line, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (line == "Hidden=true") return false;
    }
    return true;
}

bool SetAutostart(const std::filesystem::path& configHome, bool enabled,
                  const std::string& program) {
    const std::filesystem::path path = EntryPath(configHome);
    std::error_code ec;
    if (!enabled) {
        std::filesystem::remove(path, ec);
        // Removing a file that is not there sets no error, so switching off twice succeeds.
        return !ec;
    }
    const std::string exec = AutostartExec(program);
    // Checked before anything is created, so a refused path leaves an existing entry as it was.
    if (exec.empty()) return false;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=VarkossTallyhall\n"
        "Exec=" +
        exec +
        "\n"
        "Icon=varkoss-tallyhall\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return WriteFileAtomic(path, std::string_view(entry));
}

}  // namespace vt
