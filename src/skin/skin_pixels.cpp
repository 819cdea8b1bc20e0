/*
 * Reads, copies and recolours pixels in 24-bit pictures, working directly on their rows. The
 * operations share one pattern: cut the rectangle to the pictures involved, take a row pointer
 * from Pixel, then walk it three bytes at a time. Because the cutting comes first, the inner loops
 * do no bounds checks. Tiled sheets are only ever a source, read a row at a time through ReadRow.
 * Nothing is kept between calls; the target image is changed in place.
 */
#include "skin/skin_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vt::skin {

namespace {

// With no overlap the result has right <= left or bottom <= top; the loops then run zero times,
// and Empty() reports it.
Rect Clip(const Rect& rect, const QImage& image) {
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.width()),
            std::min(rect.bottom, image.height())};
}

// No range check here, so callers clip first. Rows may be padded, so each row needs its own
// pointer. scanLine() also detaches a shared image, which is why sources go through the const
// overload.
uchar* Pixel(QImage& image, int x, int y) {
    return image.scanLine(y) + 3 * x;
}
const uchar* Pixel(const QImage& image, int x, int y) {
    return image.constScanLine(y) + 3 * x;
}

// The low byte of a Colour is red and comes first in memory: 0xEEE02F is stored as 2F, E0, EE. Get
// is the exact reverse.
void Put(uchar* p, Colour c) {
    p[0] = static_cast<uchar>(c & 0xFF);
    p[1] = static_cast<uchar>((c >> 8) & 0xFF);
    p[2] = static_cast<uchar>((c >> 16) & 0xFF);
}

Colour Get(const uchar* p) {
    return Colour{p[0]} | (Colour{p[1]} << 8) | (Colour{p[2]} << 16);
}

// Adding a half before the cast rounds a positive shift to the nearest pixel: 3 rows up with slant
// 5 over height 10 is 1.5, which gives 2. The height must not be 0.
int SlantShift(int rowsFromBottom, int slant, int height) {
    return static_cast<int>(static_cast<double>(rowsFromBottom) * slant / height + 0.5);
}

}  // namespace

// Outside the picture, and for a null one, the answer is 0, which can't be told apart from black.
Colour PixelColour(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return Get(Pixel(image, x, y));
}

void CopyRect(QImage& target, const QImage& source, const Rect& rect) {
    CopyRectTo(target, rect.left, rect.top, source, rect);
}

void CopyRect(QImage& target, const TiledSheet& source, const Rect& rect) {
    // Source and target use the same coordinates here, so one rectangle can be cut to both at
    // once.
    const Rect r{std::max(rect.left, 0), std::max(rect.top, 0),
                 std::min({rect.right, source.width(), target.width()}),
                 std::min({rect.bottom, source.height(), target.height()})};
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y)
        source.ReadRow(r.left, y, r.Width(), Pixel(target, r.left, y));
}

void CopyRectTo(QImage& target, int x, int y, const QImage& source, const Rect& sourceRect) {
    Rect s = Clip(sourceRect, source);
    // Whatever Clip cut off the left or top of the source moves the destination by the same
    // amount, so the remaining pixels keep their places.
    int dx = x + (s.left - sourceRect.left);
    int dy = y + (s.top - sourceRect.top);
    if (dx < 0) {
        // A negative destination skips source pixels instead: with x = -3 and source columns 0 to
        // 10, columns 3 to 9 land in 0 to 6.
        s.left -= dx;
        dx = 0;
    }
    if (dy < 0) {
        s.top -= dy;
        dy = 0;
    }
    s.right = std::min(s.right, s.left + target.width() - dx);
    s.bottom = std::min(s.bottom, s.top + target.height() - dy);
    if (s.Empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(s.Width()) * 3;
    for (int row = 0; row < s.Height(); ++row)
        std::memcpy(Pixel(target, dx, dy + row), Pixel(source, s.left, s.top + row), bytes);
}

void CopySlanted(QImage& target, const TiledSheet& source, const Rect& rect, int leftSlant,
                 int rightSlant) {
    const int height = rect.Height();
    if (height <= 0) return;
    const int top = std::max(rect.top, 0);
    const int bottom = std::min({rect.bottom, source.height(), target.height()});
    const int width = std::min(source.width(), target.width());
    for (int y = top; y < bottom; ++y) {
        // The shift uses the uncut rectangle, so clipping doesn't change the slope. The top row
        // moves by the full slant and the last row, one up from the bottom, by slant / height.
        const int from = std::max(rect.left + SlantShift(rect.bottom - y, leftSlant, height), 0);
        const int to =
            std::min(rect.right + SlantShift(rect.bottom - y, rightSlant, height), width);
        if (from < to) source.ReadRow(from, y, to - from, Pixel(target, from, y));
    }
}

void CopyKeyed(QImage& target, const Rect& rect, const QImage& picture, Colour keyColour) {
    const Rect r = Clip({rect.left, rect.top, std::min(rect.right, rect.left + picture.width()),
                         std::min(rect.bottom, rect.top + picture.height())},
                        target);
    for (int y = r.top; y < r.bottom; ++y) {
        // The offset is taken from the uncut rectangle: with rect.left = -4 the first visible
        // pixel is column 4 of the picture.
        const uchar* src = Pixel(picture, r.left - rect.left, y - rect.top);
        uchar* dst = Pixel(target, r.left, y);
        for (int x = r.left; x < r.right; ++x, src += 3, dst += 3)
            if (Get(src) != keyColour) std::memcpy(dst, src, 3);
    }
}

void FillRect(QImage& target, const Rect& rect, Colour colour) {
    const Rect r = Clip(rect, target);
    for (int y = r.top; y < r.bottom; ++y) {
        uchar* p = Pixel(target, r.left, y);
        for (int x = r.left; x < r.right; ++x, p += 3) Put(p, colour);
    }
}

void Fade(QImage& target, const Rect& rect) {
    constexpr int kToward[3] = {0x2A, 0x2E, 0x33};
    const Rect r = Clip(rect, target);
    for (int y = r.top; y < r.bottom; ++y) {
        uchar* p = Pixel(target, r.left, y);
        // One third of the old value stays: 255 in the first channel gives (255 + 84) / 3 = 113. A
        // second call fades further, so call it once per drawing.
        for (int x = r.left; x < r.right; ++x, p += 3)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uchar>((p[c] + 2 * kToward[c]) / 3);
    }
}

void RecolourWhite(QImage& target, const Rect& rect, Colour colour) {
    const Rect r = Clip(rect, target);
    for (int y = r.top; y < r.bottom; ++y) {
        uchar* p = Pixel(target, r.left, y);
        // One channel below 230 is enough to keep a pixel, so 240, 240, 229 stays as it is.
        for (int x = r.left; x < r.right; ++x, p += 3)
            if (p[0] >= 230 && p[1] >= 230 && p[2] >= 230) Put(p, colour);
    }
}

void PaintRainbow(QImage& target, const Rect& rect) {
    const Rect r = Clip(rect, target);
    // This also guards the division below, since a rectangle without width is always empty once
    // clipped.
    if (r.Empty()) return;
    double v = 0;
    int phase = 0;
    const double step = 768.0 / rect.Width();
    // Starts at the uncut left edge, so a partly hidden ramp shows the same colours as a whole
    // one; hidden columns only advance v.
    for (int x = rect.left; x < r.right; ++x) {
        // Each phase spans 255 steps. At width 768 the step is 1: column 255 is pure blue, and
        // column 256 wraps to 1 and starts the way to green.
        if (v > 255) {
            v -= 255;
            ++phase;
        }
        const int f = static_cast<int>(v);
        Colour c;
        // The last branch serves phase 0 and also phase 3, which wide ramps reach at the very end
        // because 768 is a little more than 3 * 255; it is red again there.
        if (phase == 1)
            c = (Colour(f) << 8) | (Colour(255 - f) << 16);
        else if (phase == 2)
            c = Colour(f) | (Colour(255 - f) << 8);
        else
            c = Colour(255 - f) | (Colour(f) << 16);
        if (x >= r.left) Put(Pixel(target, x, r.top), c);
        v += step;
    }
    const std::size_t bytes = static_cast<std::size_t>(r.Width()) * 3;
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(Pixel(target, r.left, y), Pixel(target, r.left, r.top), bytes);
}

void Tint(QImage& target, const Rect& rect, Colour colour, int alpha, const TiledSheet* mask) {
    const int a = (alpha >= 0 && alpha <= 255) ? alpha : 100;
    const int channel[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>((colour >> 16) & 0xFF)};
    const Rect r = Clip(rect, target);
    if (r.Empty()) return;
    std::vector<uchar> maskRow(mask != nullptr ? static_cast<std::size_t>(r.Width()) * 3 : 0);
    for (int y = r.top; y < r.bottom; ++y) {
        uchar* p = Pixel(target, r.left, y);
        if (mask != nullptr) mask->ReadRow(r.left, y, r.Width(), maskRow.data());
        // Without a mask the picture judges itself: m and p move together, and each pixel is
        // tested before it is changed.
        const uchar* m = mask != nullptr ? maskRow.data() : p;
        const int limit = mask != nullptr ? 10 : 50;
        for (int x = r.left; x < r.right; ++x, p += 3, m += 3) {
            if (m[0] > limit || m[1] > limit || m[2] > limit) continue;
            // Alpha 100 toward 200 turns 20 into (20000 + 3100) >> 8 = 90. The shift divides by
            // 256, so even alpha 255 toward 255 ends at 254.
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uchar>((a * channel[i] + (255 - a) * p[i]) >> 8);
        }
    }
}

}  // namespace vt::skin
