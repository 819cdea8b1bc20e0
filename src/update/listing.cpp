/*
 * Reads names and sizes out of an HTML directory page. ParseListing bounds the text, checks the
 * host and cuts the page into lines; ParseLine walks the tags of a line and keeps an entry only
 * when SizeWord finds a usable size before the tag and IsPlainFileName accepts the name after it.
 * A bad entry is dropped alone, while a failed check in ParseListing rejects the whole page.
 */
#include "update/listing.h"

#include <algorithm>
#include <cctype>

namespace vt::update {

namespace {

constexpr std::string_view kEntryTag = "<A HREF=";

bool EqualNoCase(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                what.begin(), what.end(), EqualNoCase);
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// The last space-separated word of `text` as a size; nullopt unless it is all digits, at least
// 1 and within a download's bound.
std::optional<std::uint64_t> SizeWord(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return std::nullopt;
    const auto space = text.find_last_of(' ', end);
    const std::string_view word =
        text.substr(space == std::string_view::npos ? 0 : space + 1,
                    end - (space == std::string_view::npos ? 0 : space + 1) + 1);
    std::uint64_t size = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        size = size * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so size is at most 67108864 before the next multiplication and
        // cannot overflow, however long the word is. 67108864 itself passes, 67108865 does not.
        if (size > kMaxDownloadBytes) return std::nullopt;
    }
    if (size < 1) return std::nullopt;
    return size;
}

void ParseLine(std::string_view line, std::vector<ListingEntry>& out) {
    std::size_t start = 0;
    for (std::size_t tag = FindNoCase(line, kEntryTag, 0); tag != std::string_view::npos;
         tag = FindNoCase(line, kEntryTag, start)) {
        // The size is sought only between the end of the previous name and this tag, so an entry
        // without a size cannot borrow its neighbour's.
        const auto size = SizeWord(line.substr(start, tag - start));
        const auto open = line.find('>', tag);
        const auto close = open == std::string_view::npos ? open : line.find('<', open + 1);
        // Moved past the tag before the check below, so that an entry without a complete name is
        // not found again forever.
        start = tag + kEntryTag.size();
        if (close == std::string_view::npos) continue;
        const std::string_view name = line.substr(open + 1, close - open - 1);
        start = close;
        if (size && IsPlainFileName(name)) out.push_back({std::string(name), *size});
    }
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Through unsigned char, bytes from 0x80 up, as in UTF-8 names, are not taken for control
        // characters where char is signed.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':';
    });
}

std::optional<std::vector<ListingEntry>> ParseListing(std::string_view text,
                                                      std::string_view serverHost) {
    if (text.size() > kMaxListingBytes) return std::nullopt;
    std::vector<ListingEntry> entries;
    bool first = true;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // An empty host would be found in any line, so it is refused explicitly.
        if (first && !line.empty() &&
            (serverHost.empty() || FindNoCase(line, serverHost, 0) == std::string_view::npos))
            return std::nullopt;
        first = false;
        ParseLine(line, entries);
    }
    return entries;
}

}  // namespace vt::update
