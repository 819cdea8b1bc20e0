#pragma once
// The form of a game path bound to a profile and of the keyboard's launch paths: 521 UTF-16 code
// units, zero-terminated (at most 520 characters).

#include <array>

namespace vt {

inline constexpr int kBoundAppPathUnits = 521;
using BoundAppPath = std::array<char16_t, kBoundAppPathUnits>;

}  // namespace vt
