/*
 * Turns lines of Intel HEX text into a 64 KiB byte array. ParseHexLines hands each line to
 * ApplyLine, which has DecodeLine turn the digits into bytes, checks the record and copies its
 * data into the image. One scratch vector serves the whole parse, and each line overwrites what
 * the line before left in it.
 */
#include "firmware/hex_parser.h"

#include <algorithm>

namespace vt::firmware {

namespace {

constexpr std::uint8_t kDataRecord = 0;
constexpr std::size_t kRecordHeaderBytes = 4;  // count, address high, address low, type

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes one record line into bytes; false on any malformed character or length.
bool DecodeLine(std::string_view line, std::vector<std::uint8_t>& bytes) {
    if (line.empty() || line.size() > kMaxHexLineLength || line[0] != ':') return false;
    const std::string_view digits = line.substr(1);
    // An even digit count is what makes digits[i + 1] valid in the loop below.
    if (digits.size() % 2 != 0) return false;
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

bool ApplyLine(std::string_view line, FirmwareImageBytes& image, HexParseOptions options,
               std::vector<std::uint8_t>& bytes) {
    if (!DecodeLine(line, bytes)) return false;
    // Count, two address bytes, type and the checksum byte at least.
    if (bytes.size() < kRecordHeaderBytes + 1) return false;
    if (options.checkRecordChecksum) {
        std::uint8_t sum = 0;
        // The checksum byte is the two's complement of the others, so a good record sums to 0
        // modulo 256: for :0100000041BE, 0x01 + 0x41 + 0xBE = 0x100, which leaves 0.
        for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
        if (sum != 0) return false;
    }
    const std::size_t count = bytes[0];
    const std::size_t address = static_cast<std::size_t>(bytes[1]) << 8 | bytes[2];
    const std::uint8_t type = bytes[3];
    // An end-of-file record returns here too, so it does not end the parse.
    if (type != kDataRecord) return true;
    // The data must be there in full (the last byte is the checksum) and stay inside 64 KiB.
    if (kRecordHeaderBytes + count + 1 > bytes.size()) return false;
    // The sum is a size_t and cannot wrap: 0xFFF0 with 16 bytes ends at 0x10000 and passes, with
    // 17 it is refused.
    if (address + count > kFirmwareImageSize) return false;
    std::copy_n(bytes.begin() + kRecordHeaderBytes, count, image.begin() + address);
    return true;
}

}  // namespace

std::vector<std::string> SplitHexText(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before reuse.
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

HexParseResult ParseHexLines(std::span<const std::string> lines, FirmwareImageBytes& image,
                             HexParseOptions options) {
    image.fill(0xFF);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMaxHexLineLength / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!ApplyLine(lines[i], image, options, bytes)) return {false, i};
    }
    return {true, 0};
}

std::uint16_t Sum16(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // Even if the 32-bit sum wrapped, its low 16 bits would stay right, because 65536 divides
    // 2^32.
    return static_cast<std::uint16_t>(sum);
}

}  // namespace vt::firmware
