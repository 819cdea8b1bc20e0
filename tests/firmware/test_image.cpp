/*
 * Builds two 64 KiB firmware images: one that is mostly erased with a known identity block, and
 * one filled with repeatable pseudo-random bytes.
 */
#include "test_image.h"

#include <algorithm>
#include <array>

namespace vt::firmware::test {

std::unique_ptr<FirmwareImageBytes> KeyboardImage() {
    auto image = std::make_unique<FirmwareImageBytes>();
    image->fill(0xFF);
    // Sum, marker, "KB-TEST", 0, tag 2, "01.23", 0.
    const std::array<std::uint8_t, 24> block = {0x3B, 0x84, 0x67, 0x00, 0x80, 0x19, 0x19, 0x80,
                                                0x01, 'K',  'B',  '-',  'T',  'E',  'S',  'T',
                                                0x00, 0x02, '0',  '1',  '.',  '2',  '3',  0x00};
    std::copy(block.begin(), block.end(), image->begin() + 0x8000);
    // The cast keeps the low address byte, so 0x9001 holds 0x01 and the pattern repeats every 256
    // bytes.
    for (std::size_t a = 0x9000; a < 0xA000; ++a) (*image)[a] = static_cast<std::uint8_t>(a);
    return image;
}

std::unique_ptr<FirmwareImageBytes> PatternImage(std::uint32_t seed) {
    auto image = std::make_unique<FirmwareImageBytes>();
    // An all-zero state would stay zero forever, so the lowest bit is set. Seeds 10 and 11
    // therefore give the same image.
    std::uint32_t x = seed | 1;
    for (auto& b : *image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x & 0x7F);  // never 0xFF: an erased byte never passes
    }
    return image;
}

}  // namespace vt::firmware::test
