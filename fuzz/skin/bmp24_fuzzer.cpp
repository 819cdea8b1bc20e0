/*
 * Offers arbitrary bytes to the BMP header reader and, when it accepts them, decodes at most 64 by
 * 64 pixels.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "skin/bmp24.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    vt::skin::Bmp24Info info;
    if (!vt::skin::ReadBmp24Info(file, info)) return 0;
    // Decode a bounded corner so that large declared sizes stay cheap.
    const int w = info.width < 64 ? info.width : 64;
    const int h = info.height < 64 ? info.height : 64;
    // Rows are packed without padding, 12,288 bytes for 64 by 64, so writing beyond the corner
    // leaves the allocation.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * 3 * static_cast<std::size_t>(h));
    vt::skin::DecodeBmp24(file, info, w, h, out.data(), static_cast<std::size_t>(w) * 3);
    return 0;
}
