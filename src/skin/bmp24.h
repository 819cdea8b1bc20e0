#pragma once
// The fast road for the usual skin picture: an uncompressed 24-bit Windows bitmap, read
// straight into 24-bit rows. Other bitmaps go through the general image reader.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vt::skin {

struct Bmp24Info {
    int width = 0;
    int height = 0;
    bool topDown = false;
    std::size_t pixelOffset = 0;
    std::size_t rowBytes = 0;  // stored row length, padded to 4 bytes
};

// True for a well-formed 24-bit BI_RGB bitmap whose pixel rows lie wholly inside `file`.
bool ReadBmp24Info(std::span<const std::uint8_t> file, Bmp24Info& info);

// True for a bitmap with uncompressed rows (any depth) whose header promises more pixel rows than
// `file` holds. The general reader would fill the missing rows with whatever memory held.
bool BmpRowsCutShort(std::span<const std::uint8_t> file);

// Writes the top-left width x height pixels (at most the picture's), top row first, into rows
// of `outStride` bytes at `out`, in the file's byte order (blue, green, red): whole-row copies,
// the caller swaps red and blue in one pass.
void DecodeBmp24(std::span<const std::uint8_t> file, const Bmp24Info& info, int width, int height,
                 std::uint8_t* out, std::size_t outStride);

}  // namespace vt::skin
