#pragma once
// The names the store gives macros by itself.

#include <string>
#include <string_view>

namespace vt::macros {

// "New-%05d": names given to unnamed macros.
std::u16string NewMacroName(int n);
// "[%05d]": names given to macros read back from the device, which keeps no names.
std::u16string DeviceMacroName(int n);
// `base` + "#" + n, with base cut so that the whole name has at most 15 characters.
std::u16string NumberedCopyName(std::u16string_view base, int n);

}  // namespace vt::macros
