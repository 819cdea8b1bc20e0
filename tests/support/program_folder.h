#pragma once
// A private copy of the built programs for tests that run them as processes: copied into their
// own folder (so the config/ beside them is the test's) with a link to the built skins, and run
// with a private runtime folder, home and config home.

#include <filesystem>
#include <vector>

namespace vt::test {

// Copies `binaries` into `root`/prog beside a link to the skins built next to the first of them,
// and points XDG_RUNTIME_DIR, HOME and XDG_CONFIG_HOME of this process (and of the processes it
// starts) into `root`; QT_QPA_PLATFORM becomes offscreen. Returns the program folder.
std::filesystem::path MakePrivateProgramFolder(const std::filesystem::path& root,
                                               const std::vector<std::filesystem::path>& binaries);

}  // namespace vt::test
