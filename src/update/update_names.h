#pragma once
// How the update server's files are recognised by name: the installer of this program (its four
// version numbers), and the version written as a firmware row shows it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vt::update {

using Version = std::array<int, 4>;

// The installer's name ends in the platform's installer form.
#ifdef _WIN32
inline constexpr std::string_view kInstallerSuffix = " Setup.exe";
#else
inline constexpr std::string_view kInstallerSuffix = " Setup.run";
#endif

// "%d.%d.%d.%d"; nullopt unless four numbers and nothing else.
std::optional<Version> ParseVersion(std::string_view text);
// The installer's name for a version: "VarkossTallyhall 1.2.3.4 Setup.run" (with "DEMO " before
// the version in demo mode).
std::string InstallerName(const Version& version, bool demo);
// The version of an installer name of the given mode; nullopt for any other name.
std::optional<Version> ScanInstallerName(std::string_view name, bool demo);
// a is newer than b: at the first differing component, a's is greater.
bool IsNewer(const Version& a, const Version& b);
// A firmware version as hexadecimal digits with a point before the last two: 0x0102 "1.02".
std::string FirmwareVersionText(int version);

}  // namespace vt::update
