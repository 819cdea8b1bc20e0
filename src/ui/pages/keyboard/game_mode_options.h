#pragma once
// The keyboard's game-mode options, edited on the option page: a copy of the game-mode part of
// the settings header (Windows-key lock, the game-mode option bits, the rollover mode) that is
// handed back only on OK.

#include <cstdint>

namespace vt {

// Settings header bytes 0..2.
struct GameModeOptions {
    std::uint8_t winLock = 0;   // 0 off, non-zero on
    std::uint8_t options = 0;   // bit 1 no Alt+Tab, bit 2 no Alt+F4, bit 6 exchange keys
    std::uint8_t rollover = 0;  // 0 six keys, non-zero all keys
    friend bool operator==(const GameModeOptions&, const GameModeOptions&) = default;
};

// Opens the game-mode option page: 1 OK (options take the page's choice), 2 cancel (options
// unchanged). `zqsd` names the exchanged keys as on the French layout.
int EditGameModeOptions(GameModeOptions& options, bool zqsd);

}  // namespace vt
