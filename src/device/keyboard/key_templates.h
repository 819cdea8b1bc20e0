#pragma once
// The template function blocks of the key-function menu, by menu item name: kind, function code
// (also the language row of the function's name), repeat count and items.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "macros/function_block.h"

namespace vt::keyboard {

struct KeyTemplate {
    // The longest templates ("Max", "Min") end with their ninth item, the key release.
    static constexpr std::size_t kMaxItems = 9;

    std::string_view item;
    std::uint8_t kind;
    std::uint8_t code;
    std::uint8_t repeat;
    std::array<std::uint16_t, kMaxItems> items;
    std::uint8_t itemCount;

    macros::FunctionBlock Block() const;
};

std::span<const KeyTemplate> KeyTemplates();
// The template of a menu item; null for an unknown name.
const KeyTemplate* FindKeyTemplate(std::string_view item);
// The block every key holds in a new profile.
macros::FunctionBlock KeyDisabledBlock();
// A key table whose function code is 0 gets one back: the code of the first template with the
// same kind and (for other kinds than macro) the same repeat count and items, or the whole
// KeyDisabled block. False when the block needed no repair.
bool RepairKeyBlock(macros::FunctionBlock& block);

}  // namespace vt::keyboard
