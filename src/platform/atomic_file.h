#pragma once
// Whole-file writes: every file the program writes goes to a temporary file in the same folder
// first and is renamed over the old one, so a crash never leaves half a file behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vt {

// Writes `bytes` to `path` whole (temporary file, flush to disk, rename). Creates no folders.
// Returns false, leaving any old file untouched, when any step fails.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

// WriteFileAtomic, except that a file already holding exactly `bytes` is left as it is (no
// write, flush or rename). True when the file holds `bytes` afterwards.
bool WriteFileAtomicIfChanged(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);
bool WriteFileAtomicIfChanged(const std::filesystem::path& path, std::string_view text);

// Reads a whole file, at most `maxBytes`; nullopt when it is missing, unreadable or larger.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::uintmax_t maxBytes = 64u << 20);

}  // namespace vt
