/*
 * Extracts the firmware version from simulated flash: dotted text in the keyboard's identity
 * block, two raw bytes for the mouse pad. Both readers check the bounds before they touch a byte,
 * and give nullopt when there is no version to read.
 */
#include "sim/bootloader/flash_version.h"

#include <algorithm>

#include "firmware/firmware_image.h"

namespace vt::firmware::sim {

std::optional<std::uint16_t> KeyboardFlashVersion(std::span<const std::uint8_t> image) {
    if (image.size() < kIdentitySumEnd) return std::nullopt;
    const auto block = image.subspan(kIdentityAddress, kIdentitySumEnd - kIdentityAddress);
    if (!std::equal(kIdentityMarker.begin(), kIdentityMarker.end(), block.begin() + 4))
        return std::nullopt;
    const auto nameAt = block.begin() + 4 + kIdentityMarker.size();
    const auto nameEnd = std::find(nameAt, block.end(), 0);
    constexpr std::size_t kTextSize = 5;  // "01.23"
    // From the name's end on, seven bytes are needed: the zero, the tag and five characters. A
    // name without a zero fails here too, since nameEnd is then block.end().
    if (block.end() - nameEnd < static_cast<std::ptrdiff_t>(2 + kTextSize)) return std::nullopt;
    if (nameEnd[1] != kIdentityVersionTag) return std::nullopt;
    const auto text = nameEnd + 2;
    std::uint16_t version = 0;
    for (std::size_t i = 0; i < kTextSize; ++i) {
        if (i == 2) {
            if (text[i] != '.') return std::nullopt;
            continue;
        }
        if ((text[i] & 0xF0) != 0x30) return std::nullopt;
        // Each character adds its low four bits, so "01.23" becomes 0x0123.
        version = static_cast<std::uint16_t>(version << 4 | (text[i] & 0x0F));
    }
    return version;
}

std::optional<std::uint16_t> MousePadFlashVersion(std::span<const std::uint8_t> flash,
                                                  std::uint32_t flashBase) {
    if (kMousePadVersionAddress < flashBase ||
        kMousePadVersionAddress + 2 > flashBase + flash.size())
        return std::nullopt;
    const std::size_t at = kMousePadVersionAddress - flashBase;
    // The high byte comes first: 0x01, 0x23 reads as 0x0123.
    const auto version = static_cast<std::uint16_t>(flash[at] << 8 | flash[at + 1]);
    if (version == 0xFFFF) return std::nullopt;
    return version;
}

}  // namespace vt::firmware::sim
