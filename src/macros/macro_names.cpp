/*
 * Builds names for stored macros as plain ASCII and widens them to UTF-16 one character at a time.
 */
#include "macros/macro_names.h"

#include <algorithm>
#include <cstdio>

#include "macros/key_function_record.h"

namespace vt::macros {

namespace {

std::u16string Format(const char* format, int n) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, n);
    return std::u16string(text, text + std::max(0, length));
}

}  // namespace

std::u16string NewMacroName(int n) {
    return Format("New-%05d", n);
}

std::u16string DeviceMacroName(int n) {
    return Format("[%05d]", n);
}

std::u16string NumberedCopyName(std::u16string_view base, int n) {
    const std::u16string suffix = Format("#%d", n);
    // The base gives way, not the suffix: n = 12 gives "#12" and leaves 12 characters of base.
    const std::size_t room = KeyFunctionRecord::kMaxNameLength - suffix.size();
    return std::u16string(base.substr(0, room)) + suffix;
}

}  // namespace vt::macros
