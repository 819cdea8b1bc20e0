#pragma once
// The words after a function that takes parameters in `vtctl key`, turned into the key's new
// function the way the key-function editor builds it: the same starting record, the same block
// builders, the same playback rules.
//
//   HotKey COMBO                 [Ctrl+][Shift+][Alt+][Win+]KEY, or only modifiers
//   MouseBtnRepeat BUTTON SPEED TIMES   left|right|middle, 2..255 ms, 0..255 (0: while held)
//   KeyboardRepeat KEY SPEED TIMES
//   MacroSelect NAME [times|until-pressed|until-released]
//   SmartKey MS                  0..255 ms, on a key with a smart-key delay
//
// A key is named as the key edit shows it ("F5", "NPAD 7", "Volume+"; case does not matter) or
// by its key code ("0x003E").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macros/key_function_record.h"

namespace vt {

namespace macros {
class MacroStore;
}

// The ARGS of each function that takes them, for help and usage lines.
std::string KeyArgumentsUsage();

// Why words were refused: `usage` when they do not fit the function's form (a usage error);
// otherwise they fit but name what is not there (no such key, no such macro).
struct KeyArgumentError {
    std::string text;
    bool usage = true;
};

// Builds function `name` (a catalogue item that takes parameters) from `args` into
// `assignment` and, for the smart key, `*smartKey` (null: the key has no smart-key delay, and
// the smart key is a plain function). Nothing changes on failure: the reason comes back.
// `store` holds the macros MacroSelect chooses from.
std::optional<KeyArgumentError> BuildKeyFunction(std::string_view name,
                                                 const std::vector<std::string>& args,
                                                 macros::KeyFunctionRecord& assignment,
                                                 std::uint8_t* smartKey,
                                                 const macros::MacroStore& store);

// The key code of a key name or "0x" code; 0 when it names no key.
std::uint16_t KeyCodeFromName(std::string_view name);

}  // namespace vt
