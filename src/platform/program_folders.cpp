#include "platform/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace vt {

namespace {

std::string WithSlash(const std::filesystem::path& p) {
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Beside the program when skins/ is there, else the installed data folder when that has them;
// beside the program otherwise, so a missing skin is reported against the program's own folder.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder) {
    std::error_code ec;
    if (std::filesystem::is_directory(programFolder / "skins", ec)) return programFolder;
    const std::filesystem::path installed = programFolder / ".." / "share" / "varkoss-tallyhall";
    if (std::filesystem::is_directory(installed / "skins", ec)) return installed;
    return programFolder;
}

}  // namespace

ProgramFolders ResolveProgramFolders(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& userConfigHome) {
    ProgramFolders f;
    f.program = WithSlash(programFolder);
    f.data = WithSlash(DataFolder(programFolder));
    f.skins = f.data + "skins/";
    f.font = f.data + "font/";
    const std::filesystem::path user = userConfigHome / "VarkossTallyhall";
    // An installed copy (data from share/) never writes beside the program, even where it could
    // (run as root): the system's program folder is not the place for a user's settings.
    const bool installed = f.data != f.program;
    const std::filesystem::path local = programFolder / "config";
    std::error_code ec;
    const bool localUsable = !installed && (std::filesystem::is_directory(local, ec)
                                                ? ::access(local.c_str(), W_OK) == 0
                                                : ::access(programFolder.c_str(), W_OK) == 0);
    f.config = localUsable ? WithSlash(local) : WithSlash(user);
    f.download = installed ? WithSlash(user / "download") : f.program + "download/";
    return f;
}

std::string SimulatedConfigFolder(const std::string& config, const std::string& stateFolder) {
    if (!stateFolder.empty()) {
        std::error_code ec;
        const std::filesystem::path state = std::filesystem::absolute(stateFolder, ec);
        return WithSlash((ec ? std::filesystem::path(stateFolder) : state) / "config");
    }
    std::filesystem::path real = std::filesystem::path(config).lexically_normal();
    if (!real.has_filename()) real = real.parent_path();
    return WithSlash(real.parent_path() / (real.filename().string() + "-simulated"));
}

bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

std::filesystem::path UserConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    // Without HOME (a service, `env -i`) the account's own home, never a folder others share.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir) / ".config";
    return std::filesystem::temp_directory_path();
}

}  // namespace vt
