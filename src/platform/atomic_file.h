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
// A file written over keeps its permission bits; a new one gets what the umask leaves of 0666.
// Returns false, leaving any old file untouched, when any step fails.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

// Removes the temporary files an interrupted WriteFileAtomic left in `folder`: regular files named
// like one of the program's files (a name with an extension) followed by the temporary suffix,
// "Default4.HVK205.a1B2c3". Nothing else is touched; files that cannot go stay.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

// WriteFileAtomic, except that a file already holding exactly `bytes` is left as it is (no
// write, flush or rename). True when the file holds `bytes` afterwards.
bool WriteFileAtomicIfChanged(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);
bool WriteFileAtomicIfChanged(const std::filesystem::path& path, std::string_view text);

// Whether `a` and `b` are one file however they are spelt ("./", "..", linked folders, links,
// hard links): the same device and inode after following links, or, where either does not
// exist, the same name in the same folder (its links followed). Writing to one then replaces
// or changes the other.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// How reading a whole file went. A file that exists but cannot be read (no permission, a folder
// in its place, a link that leads nowhere usable) is not damaged: callers keep it as it is.
enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };
struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    int error = 0;  // errno of the failed open or read
};

// Reads a whole file of at most `maxBytes` into `out` (cleared unless the status is Ok).
FileRead ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                       std::vector<std::uint8_t>& out);

// Reads a whole file, at most `maxBytes`; nullopt when it is missing, unreadable or larger.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::uintmax_t maxBytes = 64u << 20);

}  // namespace vt
