#pragma once
// The folders the program works in, all found from the executable's folder: skins/ (read-only
// skin data), config/ (user data, created on first save), download/ and font/. The read-only data
// (skins/, font/ and the icons) sits beside the program in a build or unpacked copy, and in
// ../share/varkoss-tallyhall/ in an installed one. In an installed copy, or when the program
// folder is not writable, config/ and download/ live in the user's configuration folder. Every
// folder path ends with a '/'.

#include <filesystem>
#include <string>

namespace vt {

struct ProgramFolders {
    std::string program;
    std::string data;  // holds skins/, font/ and the icons
    std::string skins;
    std::string config;
    std::string download;
    std::string font;
};

// `programFolder` is the executable's folder; `userConfigHome` the user's configuration folder
// (XDG_CONFIG_HOME or ~/.config).
ProgramFolders ResolveProgramFolders(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& userConfigHome);

// The config folder of a run on simulated devices, kept apart from the user's real settings:
// `stateFolder`/config/ when the simulated devices keep their memory in `stateFolder` (so that one
// folder holds the whole simulated setup), else the real config folder `config` with
// "-simulated" added to its name (config-simulated/ beside the program, or
// ~/.config/VarkossTallyhall-simulated/).
std::string SimulatedConfigFolder(const std::string& config, const std::string& stateFolder);

// Creates the config folder if needed; false when it cannot be made.
bool EnsureFolder(const std::string& folder);

// The user's configuration folder: XDG_CONFIG_HOME, else ~/.config with HOME or, without it, the
// home of the user's account entry.
std::filesystem::path UserConfigHome();

}  // namespace vt
