#pragma once
// Firmware images for the tests, with values worked out by hand: a keyboard image named
// "KB-TEST", version 0x0123, whose identity sum and image checksum are given as constants.

#include <cstdint>
#include <memory>

#include "firmware/hex_parser.h"

namespace vt::firmware::test {

inline constexpr const char* kTestName = "KB-TEST";
inline constexpr std::uint16_t kTestVersion = 0x0123;
inline constexpr std::uint32_t kTestIdentitySum = 0x0067843B;
inline constexpr std::uint16_t kTestChecksum = 0xF561;

// The keyboard image: identity block at 0x8000, bytes 0x9000..0x9FFF = address & 0xFF, every
// other byte 0xFF.
std::unique_ptr<FirmwareImageBytes> KeyboardImage();

// Distinct, non-erased bytes over the whole 64 KiB, so any byte written to the wrong place or
// left out shows.
std::unique_ptr<FirmwareImageBytes> PatternImage(std::uint32_t seed);

}  // namespace vt::firmware::test
