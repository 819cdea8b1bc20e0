#pragma once
// The block sum that seals each settings block in device memory and in the profile files: a
// 16-bit additive checksum starting at 0x8032, stored little-endian in the two bytes right after
// the block.

#include <cstdint>
#include <span>

#include "platform/wire/le_codec.h"

namespace vt::wire {

inline constexpr std::uint16_t kBlockSumStart = 0x8032;
inline constexpr std::size_t kBlockSumBytes = 2;

constexpr std::uint16_t BlockSum(std::span<const std::uint8_t> block) {
    return Sum16(kBlockSumStart, block);
}

// True when the two bytes after the block hold its sum.
constexpr bool BlockSumMatches(std::span<const std::uint8_t> blockAndSum) {
    if (blockAndSum.size() < kBlockSumBytes) return false;
    const std::size_t n = blockAndSum.size() - kBlockSumBytes;
    return BlockSum(blockAndSum.first(n)) == (blockAndSum[n] | blockAndSum[n + 1] << 8);
}

// Writes the block's sum into its last two bytes.
constexpr void SealBlock(std::span<std::uint8_t> blockAndSum) {
    const std::size_t n = blockAndSum.size() - kBlockSumBytes;
    const std::uint16_t sum = BlockSum(blockAndSum.first(n));
    blockAndSum[n] = static_cast<std::uint8_t>(sum);
    blockAndSum[n + 1] = static_cast<std::uint8_t>(sum >> 8);
}

}  // namespace vt::wire
