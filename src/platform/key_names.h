#pragma once
// Names and 16-bit key codes of keyboard keys.
//
// A key code below 0x100 is the key's HID keyboard usage; a key code with bit 15 set is 0x8000
// plus the key's HID consumer usage (media keys); 0 is no key. A keyboard event is described the
// way the low-level keyboard hook delivers it: a virtual-key code, a set-1 scan code and the hook
// flags (bit 0 the extended-key flag, bit 4 the media flag). The key table holds one row per scan
// code 0..118 with three variants (plain, extended, media); the two Korean keys report scan codes
// 241 and 242. All names are UTF-8.

#include <cstdint>
#include <functional>
#include <string>

namespace vt {

// Flag bits of the three variants of a key.
inline constexpr std::uint16_t kKeyPlain = 0x0000;
inline constexpr std::uint16_t kKeyExtended = 0x0100;
inline constexpr std::uint16_t kKeyMedia = 0x1100;

struct KeyName {
    std::string name;  // display name; "" when the key has none
    std::uint16_t keyCode = 0;
    int scanCode = 0;  // the key's row (241 or 242 for the Korean keys); 0 for no key
    std::uint16_t flagBits = 0;
};

// The platform's own name of a key in the current keyboard layout, "" when it has none.
using PlatformKeyNameLookup = std::function<std::string(int scanCode, bool extended)>;

// Installs the platform's key names; an empty function makes every key use the table's name.
void SetPlatformKeyNames(PlatformKeyNameLookup lookup);

// Display name and key code of a low-level keyboard event. Unknown keys give no name and code 0.
KeyName KeyNameFromEvent(std::uint32_t vkCode, std::uint32_t scanCode, std::uint32_t flags);

// Display name, row and flag bits of a stored key code. Unknown codes give "" and row 0.
KeyName KeyNameFromCode(std::uint16_t keyCode);

}  // namespace vt
