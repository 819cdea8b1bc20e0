#pragma once
// Small builders shared by the macro tests.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string_view>
#include <vector>

#include "macros/block_builder.h"
#include "macros/key_function_record.h"
#include "macros/macro_store.h"

namespace vt::macros::samples {

// A default macro record named `name` whose items are the given codes.
inline KeyFunctionRecord MacroRecord(std::u16string_view name,
                                     std::initializer_list<std::uint16_t> codes) {
    KeyFunctionRecord record = DefaultRecord();
    record.SetName(name);
    std::vector<MacroItem> items;
    for (const auto code : codes) items.push_back(MacroItem{code});
    record.block.SetItems(items);
    return record;
}

// Bytes that exercise every bit of every field.
inline std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
    return bytes;
}

// Fills `store` with the given records, in order, as if they had been added and stored.
inline void Fill(MacroStore& store, std::initializer_list<KeyFunctionRecord> records) {
    for (const auto& record : records) {
        const int slot = store.AddFromRecord(record.Name(), record);
        store.CopyHeadToSlot(slot, record);
    }
}

}  // namespace vt::macros::samples
