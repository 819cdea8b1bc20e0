#pragma once
// Starting the program with the desktop session: an XDG autostart entry,
// <config home>/autostart/com.varkoss.Tallyhall.desktop, that starts the program hidden.

#include <filesystem>
#include <string>

namespace vt {

inline constexpr const char* kAutostartFileName = "com.varkoss.Tallyhall.desktop";

// True when the entry exists and is not switched off (`Hidden=true`).
bool AutostartEnabled(const std::filesystem::path& configHome);

// Writes the entry starting `program` with `Hide`, or removes it. False when the file cannot be
// written or removed, or when `program` cannot be written into an entry (a line break).
bool SetAutostart(const std::filesystem::path& configHome, bool enabled,
                  const std::string& program);

// The entry's Exec value: `program` quoted and escaped by the desktop entry rules, then `Hide`;
// empty when the path holds a line break.
std::string AutostartExec(const std::string& program);

}  // namespace vt
