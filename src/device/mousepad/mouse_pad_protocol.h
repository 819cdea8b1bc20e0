#pragma once
// The mouse pad's side of the command protocol: its report ids, its settings block in device
// memory (also the status answer's data and the profile record's copy), and the live settings
// feature report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/colour.h"
#include "platform/wire/block_sum.h"

namespace vt::pad {

inline constexpr std::uint8_t kCommandReportId = 4;

// Settings block: 0xBE00-0xBE08, the settings bytes and their block sum.
inline constexpr std::uint16_t kBlockAddress = 0xBE00;
inline constexpr std::size_t kSettingsBytes = 7;
inline constexpr std::size_t kBlockSize = kSettingsBytes + wire::kBlockSumBytes;
static_assert(kBlockSize == 9);
using SettingsBlock = std::array<std::uint8_t, kBlockSize>;

// Settings bytes.
inline constexpr std::size_t kSpeed = 0;       // 1 fast .. 3 slow
inline constexpr std::size_t kBrightness = 1;  // 0..3
inline constexpr std::size_t kDirection = 2;   // 0 normal, 1 inverse
inline constexpr std::size_t kEffectMode = 3;  // bits 0-6 effect, bit 7 RGB mode
inline constexpr std::size_t kColour = 4;      // red, green, blue
inline constexpr std::uint8_t kRgbMode = 0x80;
static_assert(kColour + 3 == kSettingsBytes);

// Lighting effects (bits 0-6 of kEffectMode).
inline constexpr int kLightenedEffect = 0;
inline constexpr int kBreathingEffect = 1;
inline constexpr int kMarqueeEffect = 2;
inline constexpr int kBlinkEffect = 3;
inline constexpr int kFluidEffect = 4;
inline constexpr int kRadiationEffect = 5;
inline constexpr int kEffectCount = 6;

// Marquee, Fluid and Radiation run in a direction (kDirection).
constexpr bool EffectHasDirection(int effect) {
    return effect == kMarqueeEffect || effect == kFluidEffect || effect == kRadiationEffect;
}

inline Colour BlockColour(std::span<const std::uint8_t> block) {
    return MakeColour(block[kColour], block[kColour + 1], block[kColour + 2]);
}
inline void SetBlockColour(std::span<std::uint8_t> block, Colour colour) {
    block[kColour] = RedOf(colour);
    block[kColour + 1] = GreenOf(colour);
    block[kColour + 2] = BlueOf(colour);
}

// Live settings (feature report 32): the settings bytes, then a marker in place of the sum,
// twice: kLiveMarker while the page previews, kLiveEndMarker when it lets go.
inline constexpr std::uint8_t kLiveReportId = 32;
inline constexpr std::uint8_t kLiveMarker = 0x32;
inline constexpr std::uint8_t kLiveEndMarker = 0;
using LiveReport = std::array<std::uint8_t, kBlockSize>;

}  // namespace vt::pad
