#pragma once
// FunctionBlock: the 254-byte part of a key function that the keyboard understands.
//
//   0  u8        kind: low nibble the function kind, bit 7 "repeat until the key is pressed
//                again" (macros); bits 4..6 are carried along untouched
//   1  u8        functionCode: the key-function menu's code for the function
//   2  u8        repeatCount: plays 1..255, 0 = while the key is held
//   3  u8        itemCount: items used, 0..125
//   4  125 x u16 items

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "macros/macro_item.h"
#include "platform/wire/le_codec.h"

namespace vt::macros {

enum class FunctionKind : std::uint8_t {
    MouseRepeat = 2,
    HotKey = 3,
    KeyRepeat = 4,
    Macro = 8,
    SmartKey = 9,
};

struct FunctionBlock {
    static constexpr std::size_t kSize = 254;
    static constexpr std::size_t kMaxItems = 125;
    static constexpr std::uint8_t kKindMask = 0x0F;
    static constexpr std::uint8_t kRepeatUntilPressedBit = 0x80;

    std::uint8_t kind = 0;
    std::uint8_t functionCode = 0;
    std::uint8_t repeatCount = 0;
    std::uint8_t itemCount = 0;
    std::array<MacroItem, kMaxItems> items{};

    constexpr FunctionKind Kind() const { return static_cast<FunctionKind>(kind & kKindMask); }
    // Replaces the kind nibble and keeps the upper bits.
    constexpr void SetKind(FunctionKind k) {
        kind = static_cast<std::uint8_t>((kind & ~kKindMask) | static_cast<std::uint8_t>(k));
    }
    // The items in use. A count above 125 (only possible in a damaged file) is cut to 125.
    std::span<const MacroItem> UsedItems() const;
    // Replaces the items; the rest of the table becomes zero. At most kMaxItems.
    void SetItems(std::span<const MacroItem> used);
    // Same item count and the same used items; kind, function code and repeat are not compared.
    bool SameContent(const FunctionBlock& other) const;

    static FunctionBlock Read(std::span<const std::uint8_t, kSize> bytes);
    void Write(std::span<std::uint8_t, kSize> out) const;

    bool operator==(const FunctionBlock&) const = default;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.kind);
        io.Field(self.functionCode);
        io.Field(self.repeatCount);
        io.Field(self.itemCount);
        io.Field(self.items);
    }
};
static_assert(wire::SizeOf<MacroItem>() == MacroItem::kSize);
static_assert(wire::SizeOf<FunctionBlock>() == FunctionBlock::kSize);

// The block a new macro starts with: kind 8, function code 7, one play, no items.
FunctionBlock MacroTemplateBlock();

}  // namespace vt::macros
