#pragma once
// What the program and its install helper (vt-install-update, src/cli/install_update.cpp) agree
// on: the helper's name beside the program, the key file it trusts in the program's data folder,
// and the switches every installer is started with.

namespace vt::update {

inline constexpr const char* kInstallerSwitches[] = {"/SILENT", "/NOCANCEL"};
inline constexpr const char* kInstallHelper = "vt-install-update";
inline constexpr const char* kInstalledKeyFile = "update-key.pub";

}  // namespace vt::update
