#pragma once
// Questions about the platform the program runs on.

namespace vt {

// The process runs with administrator rights: effective user id 0. There is no "power users"
// group here, so `strict` changes nothing.
bool IsAdministrator(bool strict);

// Tests of the Windows version, which choose Windows code paths; false everywhere else.
constexpr bool IsWindows9x() {
    return false;
}
constexpr bool IsWindows2000() {
    return false;
}
constexpr bool IsWindowsXPOrLater() {
    return false;
}
constexpr bool IsWindowsVistaOrLater() {
    return false;
}

}  // namespace vt
