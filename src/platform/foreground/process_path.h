#pragma once
// The executable a process runs, as the kernel names it; for a program run by Wine, the Windows
// program it runs (wine_program.h). Empty when the process is gone, belongs
// to someone we may not look at, or the path does not fit the 520 characters a bound game path
// can hold (such a path could never match one, and a cut one would be wrong).

#include <QString>

namespace vt {

inline constexpr int kMaxExecutablePathLength = 520;

QString ProcessExecutablePath(qint64 pid);

}  // namespace vt
