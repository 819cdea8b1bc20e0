#pragma once
// Intel HEX text from a memory picture: data records for a range, optionally an extended
// linear address record first, and the end-of-file record. The tests, benchmarks and fuzz
// seeds build their firmware files with it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vt::firmware {

struct HexWriterOptions {
    // Data bytes per record, 1..122: longer records would make lines the reader refuses.
    std::size_t recordSize = 16;
    bool skipErased = false;             // leave out records whose bytes are all 0xFF
    bool lowerCase = false;              // hexadecimal digits a-f instead of A-F
    bool extendedAddressRecord = false;  // start with a type 4 record for segment 0
};

// Records for memory[begin, end); end at most memory.size() and 0x10000.
std::vector<std::string> WriteHexLines(std::span<const std::uint8_t> memory, std::size_t begin,
                                       std::size_t end, const HexWriterOptions& options = {});

// One record line with its checksum.
std::string HexRecord(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data,
                      bool lowerCase = false);

// The lines joined with CR LF after each, as a HEX file holds them.
std::string JoinHexLines(const std::vector<std::string>& lines);

}  // namespace vt::firmware
