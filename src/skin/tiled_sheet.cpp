/*
 * Stores a picture as a row-by-row grid of quad ids, each quad naming four tiles in a shared pool.
 * The constructor cuts the image into tiles and interns them; reading goes from a pixel to its
 * quad, its tile and the bytes in it. Every id in quads_ owns one pool reference, which copying,
 * moving, painting and destruction must keep in balance. Since other sheets may share the same
 * tiles, Paint never writes into the pool but interns changed copies.
 */
#include "skin/tiled_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace vt::skin {

namespace {

// Rounds up, so a partly filled quad counts: 17 pixels give (17 + 15) / 16 = 2 quads.
int QuadsFor(int pixels) {
    return (pixels + kQuadSide - 1) / kQuadSide;
}

using TileBytes = std::array<std::uint8_t, kTileBytes>;

// Pixels of the tile at tile column tx, row ty copied out of `image` (24-bit); the part beyond
// the picture's edge stays zero.
TileBytes CutTile(const QImage& image, int tx, int ty) {
    // Equal padding lets edge tiles with the same visible pixels be shared, as the pool compares
    // all bytes.
    TileBytes tile{};
    const int left = tx * kTileSide;
    const int top = ty * kTileSide;
    const int w = std::min(kTileSide, image.width() - left);
    const int h = std::min(kTileSide, image.height() - top);
    // A quad at the edge can hold tiles wholly outside: for a width of 20 the second quad's right
    // tile starts at 24, so w is -4.
    if (w <= 0 || h <= 0) return tile;
    for (int row = 0; row < h; ++row)
        std::memcpy(tile.data() + row * kTileRowBytes, image.constScanLine(top + row) + 3 * left,
                    static_cast<std::size_t>(w) * 3);
    return tile;
}

}  // namespace

TiledSheet::TiledSheet(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    width_ = rgb.width();
    height_ = rgb.height();
    columns_ = QuadsFor(width_);
    const int rows = QuadsFor(height_);
    quads_.reserve(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows));
    for (int qy = 0; qy < rows; ++qy) {
        for (int qx = 0; qx < columns_; ++qx) {
            QuadTiles tiles;
            // i runs in the order of QuadTiles: i % 2 is the column and i / 2 the row, so i = 2 is
            // bottom left.
            for (int i = 0; i < 4; ++i)
                tiles[static_cast<std::size_t>(i)] =
                    InternTile(CutTile(rgb, qx * 2 + i % 2, qy * 2 + i / 2).data());
            // InternQuad takes over the four references from InternTile, so none are released
            // here.
            quads_.push_back(InternQuad(tiles));
        }
    }
}

TiledSheet::TiledSheet(const TiledSheet& other)
    : width_(other.width_), height_(other.height_), columns_(other.columns_), quads_(other.quads_) {
    // Both sheets release their ids when destroyed, so the copied ids need references of their
    // own.
    for (QuadId quad : quads_) AddQuadRef(quad);
}

TiledSheet::TiledSheet(TiledSheet&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      columns_(std::exchange(other.columns_, 0)),
      quads_(std::move(other.quads_)) {
    // The references now belong to this sheet; ids left in the other would be released twice.
    other.quads_.clear();
}

// The by-value parameter already has its own references. After the swaps it holds this sheet's
// former quads and releases them as it goes, which also makes self-assignment work.
TiledSheet& TiledSheet::operator=(TiledSheet other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(columns_, other.columns_);
    std::swap(quads_, other.quads_);
    return *this;
}

TiledSheet::~TiledSheet() {
    for (QuadId quad : quads_) ReleaseQuad(quad);
}

Colour TiledSheet::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = TileAt(x, y) + (y % kTileSide) * kTileRowBytes + (x % kTileSide) * 3;
    // The first byte becomes the low one: bytes 10, 20, 30 (hex) give 0x302010.
    return Colour{p[0]} | (Colour{p[1]} << 8) | (Colour{p[2]} << 16);
}

void TiledSheet::ReadRow(int x, int y, int count, std::uint8_t* out) const {
    // These stay fixed for the whole row: y = 13 is row 5 of a lower tile (13 / 8 = 1, so
    // lowerHalf is 2) in quad row 0.
    const std::size_t rowOffset = static_cast<std::size_t>(y % kTileSide) * kTileRowBytes;
    const std::size_t lowerHalf = static_cast<std::size_t>((y / kTileSide) % 2) * 2;
    const QuadId* quads = quads_.data() + QuadIndex(0, y / kQuadSide);
    while (count > 0) {
        const QuadTiles tiles = TilesOfQuad(quads[x / kQuadSide]);
        // One quad lookup serves both of its tiles. With x = 6 and count = 12 the runs are 2 and 8
        // pixels, then 2 from the next quad.
        do {
            const int inTile = x % kTileSide;
            const int run = std::min(count, kTileSide - inTile);
            const TileId tile = tiles[lowerHalf + static_cast<std::size_t>((x / kTileSide) % 2)];
            std::memcpy(out, TilePixels(tile) + rowOffset + inTile * 3,
                        static_cast<std::size_t>(run) * 3);
            out += run * 3;
            x += run;
            count -= run;
        } while (count > 0 && x % kQuadSide != 0);
    }
}

void TiledSheet::Paint(int x, int y, const QImage& source, const Rect& sourceRect) {
    if (isNull() || source.isNull()) return;
    const QImage rgb = source.format() == QImage::Format_RGB888
                           ? source
                           : source.convertToFormat(QImage::Format_RGB888);
    // The target area, clipped to this sheet and to the part of the source that exists.
    const int sx = std::max(sourceRect.left, 0);
    // Source pixels cut off at the left or top shift the target equally: with sourceRect.left = -3
    // and x = 10, sx is 0 and dx is 13.
    const int sy = std::max(sourceRect.top, 0);
    const int dx = x + (sx - sourceRect.left);
    const int dy = y + (sy - sourceRect.top);
    const Rect target{std::max(dx, 0), std::max(dy, 0),
                      std::min({width_, dx + std::min(sourceRect.right, rgb.width()) - sx}),
                      std::min({height_, dy + std::min(sourceRect.bottom, rgb.height()) - sy})};
    if (target.Empty()) return;
    for (int qy = target.top / kQuadSide; qy <= (target.bottom - 1) / kQuadSide; ++qy) {
        for (int qx = target.left / kQuadSide; qx <= (target.right - 1) / kQuadSide; ++qx) {
            // A reference into quads_, so that the assignment at the end of the loop replaces this
            // sheet's id only.
            QuadId& quad = quads_[QuadIndex(qx, qy)];
            QuadTiles tiles = TilesOfQuad(quad);
            for (int i = 0; i < 4; ++i) {
                TileId& id = tiles[static_cast<std::size_t>(i)];
                const int tileLeft = (qx * 2 + i % 2) * kTileSide;
                const int tileTop = (qy * 2 + i / 2) * kTileSide;
                const int left = std::max(target.left, tileLeft);
                const int right = std::min(target.right, tileLeft + kTileSide);
                const int top = std::max(target.top, tileTop);
                const int bottom = std::min(target.bottom, tileTop + kTileSide);
                if (left >= right || top >= bottom) {
                    // The new quad takes over one reference of each tile, while the old quad still
                    // holds its own; an untouched tile therefore needs an extra one.
                    AddTileRef(id);
                    continue;
                }
                TileBytes tile;
                std::memcpy(tile.data(), TilePixels(id), kTileBytes);
                const std::size_t bytes = static_cast<std::size_t>(right - left) * 3;
                for (int row = top; row < bottom; ++row) {
                    std::uint8_t* to =
                        tile.data() + (row - tileTop) * kTileRowBytes + (left - tileLeft) * 3;
                    // sy - dy and sx - dx lead from sheet positions back to source positions.
                    std::memcpy(to, rgb.constScanLine(sy + row - dy) + 3 * (sx + left - dx), bytes);
                }
                // Overwrites only the local copy of the id; the replaced tile's reference belongs
                // to the old quad and goes with it.
                id = InternTile(tile.data());
            }
            const QuadId painted = InternQuad(tiles);
            // Released after interning: if the paint changed no pixel, both ids are the same and
            // the quad just returns to its former count instead of being freed in between.
            ReleaseQuad(quad);
            quad = painted;
        }
    }
}

QImage TiledSheet::ToImage() const {
    if (isNull()) return {};
    QImage image(width_, height_, QImage::Format_RGB888);
    if (image.isNull()) return {};
    // Goes by scanLine because QImage pads its rows to 4 bytes, so they need not follow each other
    // directly.
    for (int y = 0; y < height_; ++y) ReadRow(0, y, width_, image.scanLine(y));
    return image;
}

}  // namespace vt::skin
