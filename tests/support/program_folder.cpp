/*
 * Lays out a program folder under a test's root and changes this process's environment to match,
 * so call it before starting the programs that should inherit it.
 */
#include "program_folder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vt::test {

namespace fs = std::filesystem;

fs::path MakePrivateProgramFolder(const fs::path& root, const std::vector<fs::path>& binaries) {
    const fs::path prog = root / "prog";
    fs::create_directories(prog);
    for (const fs::path& binary : binaries) fs::copy_file(binary, prog / binary.filename());
    if (!binaries.empty()) {
        // The first binary alone decides where the skins are looked for; without a skins folder
        // there, no link is made.
        const fs::path skins = binaries.front().parent_path() / "skins";
        if (fs::exists(skins)) fs::create_directory_symlink(skins, prog / "skins");
    }
    fs::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return prog;
}

}  // namespace vt::test
