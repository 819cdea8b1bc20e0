/*
 * Formats a memory range as Intel HEX lines that ParseHexLines can read back. WriteHexLines cuts
 * the range into chunks, has HexRecord format each one with its checksum, and closes the list with
 * a type 1 record. JoinHexLines then makes one text of the list.
 */
#include "firmware/hex_writer.h"

#include "firmware/hex_parser.h"

#include <algorithm>

namespace vt::firmware {

namespace {

// ':' and the hex pairs of count, address, type, data and checksum within one line.
constexpr std::size_t kMaxRecordSize = (kMaxHexLineLength - 1) / 2 - 5;

void AppendByte(std::string& out, std::uint8_t b, bool lowerCase) {
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
}

}  // namespace

std::string HexRecord(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data,
                      bool lowerCase) {
    std::string line = ":";
    // The count field is one byte, so data must hold at most 255 bytes; WriteHexLines passes no
    // more than 122.
    const auto count = static_cast<std::uint8_t>(data.size());
    const auto high = static_cast<std::uint8_t>(address >> 8);
    const auto low = static_cast<std::uint8_t>(address & 0xFF);
    std::uint8_t sum = static_cast<std::uint8_t>(count + high + low + type);
    for (std::uint8_t b : {count, high, low, type}) AppendByte(line, b, lowerCase);
    for (std::uint8_t b : data) {
        AppendByte(line, b, lowerCase);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    // Negating the sum makes the whole record add up to 0 modulo 256: a sum of 0x42 gives the
    // checksum 0xBE.
    AppendByte(line, static_cast<std::uint8_t>(-sum), lowerCase);
    return line;
}

std::vector<std::string> WriteHexLines(std::span<const std::uint8_t> memory, std::size_t begin,
                                       std::size_t end, const HexWriterOptions& options) {
    std::vector<std::string> lines;
    end = std::min({end, memory.size(), std::size_t{0x10000}});
    // A record size of 0 becomes 1, since the loop below would otherwise not advance. The upper
    // limit is (255 - 1) / 2 - 5 = 122.
    const std::size_t recordSize = std::clamp<std::size_t>(options.recordSize, 1, kMaxRecordSize);
    if (options.extendedAddressRecord) {
        const std::uint8_t segment[2] = {0, 0};
        lines.push_back(HexRecord(4, 0, segment, options.lowerCase));
    }
    for (std::size_t a = begin; a < end; a += recordSize) {
        const auto chunk = memory.subspan(a, std::min(recordSize, end - a));
        // Skipped chunks lose nothing when read back, as ParseHexLines fills the image with 0xFF
        // first.
        if (options.skipErased &&
            std::all_of(chunk.begin(), chunk.end(), [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        lines.push_back(HexRecord(0, static_cast<std::uint16_t>(a), chunk, options.lowerCase));
    }
    lines.push_back(HexRecord(1, 0, {}, options.lowerCase));
    return lines;
}

std::string JoinHexLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace vt::firmware
