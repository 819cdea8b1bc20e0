// Feeds the input to the listing parser, the release-notes reader or the signature check; every
// listed name must be a plain file name.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "update/listing.h"
#include "update/minisign.h"
#include "update/release_notes.h"

using namespace vt::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first byte modulo 3 picks the reader, so 3 selects the listing again and 5 the signature
    // check.
    switch (data[0] % 3) {
        case 0:
            // A refused listing is fine; in an accepted one each size must lie between 1 and
            // kMaxDownloadBytes.
            if (const auto entries = ParseListing(text, "127.0.0.1"))
                for (const auto& entry : *entries)
                    if (!IsPlainFileName(entry.name) || entry.size < 1 ||
                        entry.size > kMaxDownloadBytes)
                        std::abort();
            break;
        case 1: {
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
                 start = nl + 1, nl = text.find('\n', start))
                lines.emplace_back(text.substr(start, nl - start));
            // The rest after the last newline is a line too, even when empty: "a\n" gives "a" and
            // "".
            lines.emplace_back(text.substr(start));
            ReleaseNotes(lines, "a.hex", "FR");
            break;
        }
        default: {
            static const auto key =
                ParseMinisignKey("RWTr9uLbPdcLN+1/F8Fo/RPQQI4x8s6zmb4tm7GmrYP/Qqd18KTjR2wV");
            // The signed message is the whole input and the signature text is the same input
            // without its first byte. A valid verdict would mean a signature made without the
            // secret key was accepted.
            if (key && VerifyMinisign({data, size}, text, *key) == SignatureVerdict::kValid)
                std::abort();
            break;
        }
    }
    return 0;
}
