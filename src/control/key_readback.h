#pragma once
// What a key's function is, in the words `vtctl key` takes to assign it: the function's name in
// the catalogue and, for a function with parameters, its arguments, so that a read-back line can
// be given to `key` again.
//
//   PlayPause                         a plain function
//   HotKey Ctrl+Shift+F5              modifiers, then the key
//   MouseBtnRepeat left 20 0          button, ms between clicks, plays (0: while held)
//   KeyboardRepeat F5 30 2
//   MacroSelect NAME until-released   the macro's name and how it plays
//   SmartKey 120                      on a key with a smart-key delay

#include <cstdint>
#include <string>
#include <vector>

#include "macros/key_function_record.h"

namespace vt {

struct KeyFunctionWords {
    std::string name;  // empty when the block holds no function of the catalogue
    std::vector<std::string> args;
};

// `smartKey` is the key's smart-key delay, null when it has none.
KeyFunctionWords DescribeKeyFunction(const macros::KeyFunctionRecord& record,
                                     const std::uint8_t* smartKey);

}  // namespace vt
