/*
 * Keeps the item array and its count in step, and converts the block to and from its byte form.
 */
#include "macros/function_block.h"

#include <algorithm>

namespace vt::macros {

// A count read from bytes can exceed the array, so 200 yields 125 items. The span points into this
// block and must not outlive it.
std::span<const MacroItem> FunctionBlock::UsedItems() const {
    return std::span(items).first(std::min<std::size_t>(itemCount, kMaxItems));
}

void FunctionBlock::SetItems(std::span<const MacroItem> used) {
    const std::size_t n = std::min(used.size(), kMaxItems);
    // Clears leftovers of a longer list. Because this precedes the copy, used must not view this
    // block's own items.
    items = {};
    std::copy_n(used.begin(), n, items.begin());
    itemCount = static_cast<std::uint8_t>(n);
}

bool FunctionBlock::SameContent(const FunctionBlock& other) const {
    // Equal counts also keep std::equal within the other span. Kind, function code and repeat
    // count are not compared.
    if (itemCount != other.itemCount) return false;
    const auto mine = UsedItems();
    return std::equal(mine.begin(), mine.end(), other.UsedItems().begin());
}

FunctionBlock FunctionBlock::Read(std::span<const std::uint8_t, kSize> bytes) {
    return wire::ReadRecord<FunctionBlock>(bytes);
}

void FunctionBlock::Write(std::span<std::uint8_t, kSize> out) const {
    wire::WriteRecord(*this, out);
}

FunctionBlock MacroTemplateBlock() {
    FunctionBlock block;
    block.kind = static_cast<std::uint8_t>(FunctionKind::Macro);
    block.functionCode = 7;
    block.repeatCount = 1;
    return block;
}

}  // namespace vt::macros
