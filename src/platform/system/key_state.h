#pragma once
// The hardware state of keys and mouse buttons, asked for by virtual-key code.

namespace vt {

// The virtual-key codes of the mouse buttons and modifier keys callers ask about; letters and
// digits are their upper-case characters, F1..F24 are 0x70..0x87.
inline constexpr int kVkLButton = 0x01;
inline constexpr int kVkRButton = 0x02;
inline constexpr int kVkMButton = 0x04;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;  // Alt

// True when the key or button is down now. kVkLButton is the primary button and kVkRButton the
// secondary one, so a left-handed (swapped) pointer mapping is honoured. False without a display
// and for keys not known here (the side buttons cannot be asked for).
bool IsKeyDown(int virtualKey);

}  // namespace vt
