#pragma once
// A skin picture held as shared tiles (skin/tile_pool.h) instead of one block of pixels: the
// form of the state sheets and the colour mask of a page. Pixels are 24-bit, in the byte order
// of QImage::Format_RGB888, so rows copy straight into the page bitmap.

#include <QImage>
#include <cstdint>
#include <vector>

#include "skin/skin_button.h"
#include "skin/skin_rect.h"
#include "skin/tile_pool.h"

namespace vt::skin {

class TiledSheet {
  public:
    TiledSheet() = default;
    // Any format; converted to 24 bits. A null image gives a null sheet.
    explicit TiledSheet(const QImage& image);
    TiledSheet(const TiledSheet& other);
    TiledSheet(TiledSheet&& other) noexcept;
    TiledSheet& operator=(TiledSheet other) noexcept;
    ~TiledSheet();

    bool isNull() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // 0x00BBGGRR; 0 outside the sheet.
    Colour Pixel(int x, int y) const;
    // Copies `count` pixels from (x, y) rightwards to `out`; the run must lie inside the sheet.
    void ReadRow(int x, int y, int count, std::uint8_t* out) const;
    // Copies `sourceRect` of `source` (24-bit) to (x, y), clipped to both pictures.
    void Paint(int x, int y, const QImage& source, const Rect& sourceRect);
    QImage ToImage() const;

  private:
    std::size_t QuadIndex(int qx, int qy) const {
        return static_cast<std::size_t>(qy) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(qx);
    }
    const std::uint8_t* TileAt(int x, int y) const {
        const QuadTiles tiles = TilesOfQuad(quads_[QuadIndex(x / kQuadSide, y / kQuadSide)]);
        return TilePixels(tiles[static_cast<std::size_t>((y / kTileSide) % 2 * 2) +
                                static_cast<std::size_t>((x / kTileSide) % 2)]);
    }

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;            // of quads
    std::vector<QuadId> quads_;  // one reference each
};

}  // namespace vt::skin
