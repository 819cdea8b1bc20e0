#pragma once
// Macro exchange files (".macro"): one macro moved between computers. Exactly 302 bytes:
//
//   0    300  the KeyFunctionRecord (name, editor settings, function block)
//   300  u16  checksum: 0x9999 plus every byte of offsets 0..299, modulo 2^16
//
// Choosing the file is the caller's business; these functions take the path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "macros/key_function_record.h"
#include "macros/macro_store.h"

namespace vt::macros {

inline constexpr std::size_t kExchangeFileSize = KeyFunctionRecord::kSize + 2;
inline constexpr std::uint16_t kExchangeChecksumStart = 0x9999;

std::array<std::uint8_t, kExchangeFileSize> EncodeExchangeFile(const KeyFunctionRecord& record);

// The record in `file`, or nullopt unless it is exactly 302 bytes with a matching checksum.
std::optional<KeyFunctionRecord> ParseExchangeFile(std::span<const std::uint8_t> file);

// Writes the current record to `path`. Only with a selected macro that has a name and at least
// one event; false when refused or the file could not be written.
bool ExportMacro(const MacroStore& store, const std::filesystem::path& path);

// Reads `path` into the store and selects the imported macro; returns its slot, or -1 when the
// store is full or the file is missing or rejected.
int ImportMacro(MacroStore& store, const std::filesystem::path& path);

// The import of a record already read from a file: its block goes into the store under its own
// name, or name#1, name#2 ... when that is taken, in the first unnamed slot or a new one; the
// editor settings of the current record are kept. Returns the slot, or -1 when the store is full.
int ImportMacroRecord(MacroStore& store, const KeyFunctionRecord& fileRecord);

}  // namespace vt::macros
