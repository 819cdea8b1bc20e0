#pragma once
// The server folder's HTML directory listing: every "<A HREF=" of a line is one entry, its size
// the last word before the tag (digits only), its name the text between the tag's ">" and the
// next "<". A non-empty first line must name the server host, or the listing is rejected.
// Names come from outside: an entry whose name could reach outside its folder, or whose size is
// missing, zero or beyond what a download may be, is dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt::update {

// Limits on what the server may send.
inline constexpr std::uint64_t kMaxListingBytes = 1u << 20;    // listing and release notes
inline constexpr std::uint64_t kMaxDownloadBytes = 64u << 20;  // one downloaded file
inline constexpr std::uint64_t kMaxSignatureBytes = 4096;      // one detached signature

struct ListingEntry {
    std::string name;
    std::uint64_t size = 0;
};

// nullopt when the listing is rejected; entries in listing order.
std::optional<std::vector<ListingEntry>> ParseListing(std::string_view text,
                                                      std::string_view serverHost);

// A plain file name: not empty, no path separator, no "..", no drive, no control characters.
bool IsPlainFileName(std::string_view name);

}  // namespace vt::update
