#pragma once
// Texts made for display: version numbers and menu captions. Text is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// A 16-bit version as upper-case hexadecimal digits with a point before the last two; the
// thousands digit only from 0x1000 up: 0x0105 gives "1.05", 0x1234 gives "12.34".
std::string VersionText(std::uint16_t version);

// A text that shows as it stands in a menu: a lone "-" (which would make a separator) becomes
// "-&", and every "&" (which would mark a mnemonic) is doubled.
std::string MenuCaption(std::string_view text);

}  // namespace vt
