#pragma once
// Splits a fuzzer input into the file bytes and the checksum mode (first byte, bit 0), and when
// asked writes the right little-endian checksum into the file's last two bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wire/le_codec.h"

namespace vt::macros::fuzz {

inline std::vector<std::uint8_t> FileFromInput(const std::uint8_t* data, std::size_t size,
                                               std::size_t fileSize, std::uint16_t sumStart) {
    if (size == 0) return {};
    std::vector<std::uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) && file.size() == fileSize) {
        const auto sum = wire::Sum16(sumStart, std::span(file).first(fileSize - 2));
        file[fileSize - 2] = static_cast<std::uint8_t>(sum);
        file[fileSize - 1] = static_cast<std::uint8_t>(sum >> 8);
    }
    return file;
}

}  // namespace vt::macros::fuzz
