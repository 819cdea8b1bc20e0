#pragma once
// Intel HEX text to a 64 KiB memory picture. Bounded: a line holds at most 255 characters,
// a data record must lie inside 0x0000..0xFFFF and carry as many bytes as its count says.
// Errors carry the index of the first bad line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt::firmware {

inline constexpr std::size_t kFirmwareImageSize = 0x10000;
using FirmwareImageBytes = std::array<std::uint8_t, kFirmwareImageSize>;

inline constexpr std::size_t kMaxHexLineLength = 255;

struct HexParseOptions {
    // Off only for the fuzzer, so it can reach the record handling behind the checksum.
    bool checkRecordChecksum = true;
};

struct HexParseResult {
    bool ok = false;
    std::size_t badLine = 0;  // index of the first bad line when !ok
};

// Splits text into lines: every line feed ends a line, carriage returns are dropped wherever
// they are, text after the last line feed is a last line only when it is not empty.
std::vector<std::string> SplitHexText(std::string_view text);

// Fills image with 0xFF, then applies the lines in order and stops at the first bad one. Data
// records (type 0) are copied to their address; every other record type is accepted and has
// no effect. A failed parse leaves the image partly filled.
HexParseResult ParseHexLines(std::span<const std::string> lines, FirmwareImageBytes& image,
                             HexParseOptions options = {});

// The 16-bit sum, modulo 65536, of every byte.
std::uint16_t Sum16(std::span<const std::uint8_t> bytes);

}  // namespace vt::firmware
