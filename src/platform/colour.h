#pragma once
// Colours as the devices, their records and the skins keep them: 0x00BBGGRR, red in the low
// byte. People write colours as RRGGBB (the command line, the colour dialog's hex field, the
// defaults in the code); RgbToColour and ColourToRgb convert between the two.

#include <cstdint>

namespace vt {

using Colour = std::uint32_t;

constexpr Colour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{red} | Colour{green} << 8 | Colour{blue} << 16;
}
constexpr std::uint8_t RedOf(Colour c) {
    return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t GreenOf(Colour c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(Colour c) {
    return static_cast<std::uint8_t>(c >> 16);
}

// 0xRRGGBB -> 0x00BBGGRR and back; the byte above the colour is dropped.
constexpr Colour RgbToColour(std::uint32_t rgb) {
    return MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb));
}
constexpr std::uint32_t ColourToRgb(Colour c) {
    return std::uint32_t{RedOf(c)} << 16 | std::uint32_t{GreenOf(c)} << 8 | BlueOf(c);
}

}  // namespace vt
