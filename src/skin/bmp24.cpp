/*
 * Checks the header of a bitmap held in memory and copies its pixel rows out top row first.
 * DecodeBmp24 does no bounds checks on the file, so it relies on an info that ReadBmp24Info filled
 * and accepted for the same bytes. BmpRowsCutShort works from the raw header by itself and covers
 * other bit depths too.
 */
#include "skin/bmp24.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vt::skin {

namespace {

// Reads little-endian whatever the host's byte order; the caller makes sure four bytes exist at
// `at`.
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return std::uint32_t{d[at]} | (std::uint32_t{d[at + 1]} << 8) |
           (std::uint32_t{d[at + 2]} << 16) | (std::uint32_t{d[at + 3]} << 24);
}

std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

constexpr std::int64_t kMaxSide = 1 << 15;

}  // namespace

bool ReadBmp24Info(std::span<const std::uint8_t> file, Bmp24Info& info) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint32_t headerSize = U32(file, 14);
    // The size test above keeps the subtraction from wrapping: a 54-byte file leaves exactly 40.
    if (headerSize < 40 || headerSize > file.size() - 14) return false;
    const auto width = static_cast<std::int32_t>(U32(file, 18));
    const auto height = static_cast<std::int32_t>(U32(file, 22));
    if (U16(file, 26) != 1 || U16(file, 28) != 24 || U32(file, 30) != 0) return false;
    // Bounding the height here also makes the negation below safe for the lowest 32-bit value.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    // `info` is filled before the last check, so its contents count only when the result is true.
    info.width = width;
    info.height = height < 0 ? -height : height;
    info.topDown = height < 0;
    info.pixelOffset = U32(file, 10);
    // Rounds up to a multiple of 4: width 5 gives 15 pixel bytes and a 16-byte row.
    info.rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // The last row needs only its pixels, not its padding.
    const std::size_t needed = info.rowBytes * static_cast<std::size_t>(info.height - 1) +
                               static_cast<std::size_t>(width) * 3;
    // The offset is tested first so that the subtraction cannot wrap.
    return info.pixelOffset <= file.size() && needed <= file.size() - info.pixelOffset;
}

bool BmpRowsCutShort(std::span<const std::uint8_t> file) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const std::int64_t width = static_cast<std::int32_t>(U32(file, 18));
    // Widened before abs, because the lowest 32-bit value has no positive counterpart in 32 bits.
    const std::int64_t height = std::abs(std::int64_t{static_cast<std::int32_t>(U32(file, 22))});
    const std::uint16_t bits = U16(file, 28);
    const std::uint32_t compression = U32(file, 30);
    // BI_RGB and the bit-field forms store plain rows; run-length data has no size to check.
    const bool plainRows = compression == 0 || compression == 3 || compression == 6;
    // False here means the length cannot be judged, not that the rows are complete.
    if (!plainRows || width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        bits == 0 || bits > 32)
        return false;
    // Rows are padded to 32 bits: 10 pixels of 1 bit take 4 bytes, while the last row needs just
    // 2.
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::int64_t needed =
        std::int64_t{U32(file, 10)} + rowBytes * (height - 1) + (width * bits + 7) / 8;
    return needed > static_cast<std::int64_t>(file.size());
}

void DecodeBmp24(std::span<const std::uint8_t> file, const Bmp24Info& info, int width, int height,
                 std::uint8_t* out, std::size_t outStride) {
    width = std::clamp(width, 0, info.width);
    height = std::clamp(height, 0, info.height);
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        // A bottom-up file keeps its top row last: with 4 rows, output row 0 comes from stored row
        // 3.
        const int stored = info.topDown ? y : info.height - 1 - y;
        std::memcpy(
            out + outStride * static_cast<std::size_t>(y),
            file.data() + info.pixelOffset + info.rowBytes * static_cast<std::size_t>(stored),
            bytes);
    }
}

}  // namespace vt::skin
