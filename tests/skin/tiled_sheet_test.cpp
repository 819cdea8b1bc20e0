// The tiled form of the skin sheets: exact pixels at every size, painting clipped like the
// page's own copies, and tiles shared by content yet never changed behind another sheet.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <tuple>

#include "skin/skin_pixels.h"
#include "skin/tile_pool.h"
#include "skin/tiled_sheet.h"

namespace vt::skin {
namespace {

// Every pixel different from its neighbours, so a misplaced byte shows.
QImage Noise(int width, int height, int seed) {
    // Rows of this format are padded to four bytes: 37 pixels take 111 bytes in a row of 112, so
    // code that ignores the stride slips out of place.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(
                x, y,
                QColor((x * 7 + seed) & 0xFF, (y * 13 + seed) & 0xFF, (x * y + seed * 3) & 0xFF));
    return image;
}

QImage Flat(int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

TEST(TiledSheet, KeepsEveryPixelAtSizesThatAreNoMultipleOfTheTile) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{15, 17}, std::pair{16, 16},
                               std::pair{37, 21}, std::pair{100, 3}}) {
        const QImage image = Noise(w, h, w + h);
        const TiledSheet sheet(image);
        EXPECT_EQ(sheet.ToImage(), image) << w << "x" << h;
        EXPECT_EQ(sheet.Pixel(w - 1, h - 1), PixelColour(image, w - 1, h - 1));
        // One step past either side must give 0, not a pixel from the neighbouring row.
        EXPECT_EQ(sheet.Pixel(w, 0), 0u);
        EXPECT_EQ(sheet.Pixel(-1, 0), 0u);
    }
    EXPECT_TRUE(TiledSheet(QImage()).isNull());
    QImage argb(20, 20, QImage::Format_ARGB32);
    argb.fill(QColor(10, 20, 30));
    // Blue is packed in the high byte and red in the low one, so 10, 20, 30 reads as 0x1E140A.
    EXPECT_EQ(TiledSheet(argb).Pixel(19, 19), 0x1E140Au);
}

TEST(TiledSheet, CopiesAndSlantsLikeThePictureItCameFrom) {
    const QImage source = Noise(53, 40, 5);
    const TiledSheet sheet(source);
    // One rectangle lies inside the 53 x 40 sheet, one overruns all four sides and one is 2 wide;
    // the CopyRect that takes a plain picture sets the expected clipping.
    for (const Rect& r : {Rect{3, 2, 50, 37}, Rect{-10, -5, 70, 60}, Rect{15, 15, 17, 33}}) {
        QImage fromSheet = Flat(53, 40, Qt::black);
        QImage expected = fromSheet;
        CopyRect(fromSheet, sheet, r);
        CopyRect(expected, source, r);
        EXPECT_EQ(fromSheet, expected) << r.left << "," << r.top;
    }
    QImage slanted = Flat(53, 40, Qt::black);
    CopySlanted(slanted, sheet, {10, 5, 40, 35}, 8, -6);
    // Pixels keep their place and only the edges slant. Row 5 keeps x 18 to 34: 10 + 8 on the
    // left, and 40 - 5 on the right because the cast cuts -5.5 to -5. Row 34 keeps 10 to 39.
    for (int y = 5; y < 35; ++y) {
        const int from = 10 + static_cast<int>((35 - y) * 8.0 / 30 + 0.5);
        const int to = 40 + static_cast<int>((35 - y) * -6.0 / 30 + 0.5);
        for (int x = 0; x < 53; ++x) {
            const bool inside = x >= from && x < to;
            ASSERT_EQ(PixelColour(slanted, x, y), inside ? PixelColour(source, x, y) : 0u)
                << x << "," << y;
        }
    }
}

TEST(TiledSheet, PaintIsClippedToTheSheetAndToThePicture) {
    const QImage picture = Noise(30, 25, 9);
    // (target x, target y, source rectangle)
    const std::tuple<int, int, Rect> cases[] = {
        {5, 7, Rect{0, 0, 30, 25}},     {-8, -3, Rect{2, 1, 28, 20}}, {40, 30, Rect{0, 0, 30, 25}},
        {3, 3, Rect{-5, -4, 40, 40}},   {0, 0, Rect{29, 24, 31, 26}}, {60, 0, Rect{0, 0, 10, 10}},
        {10, 10, Rect{20, 20, 10, 10}},
    };
    // Rect{29, 24, 31, 26} leaves one pixel of the picture, a target x of 60 leaves none, and
    // Rect{20, 20, 10, 10} runs backwards. A fresh sheet for each case keeps earlier paint out.
    for (const auto& [x, y, rect] : cases) {
        const QImage base = Noise(50, 41, 1);
        TiledSheet sheet(base);
        QImage expected = base;
        sheet.Paint(x, y, picture, rect);
        CopyRectTo(expected, x, y, picture, rect);
        EXPECT_EQ(sheet.ToImage(), expected) << x << "," << y;
    }
}

TEST(TiledSheet, IdenticalTilesAreHeldOnceAndFreedWithTheirLastSheet) {
    const std::size_t before = LiveTileCount();
    {
        const TiledSheet flat(Flat(64, 64, QColor(1, 2, 3)));
        EXPECT_EQ(LiveTileCount(), before + 1);  // 64 tiles of one content
        TiledSheet copy(Flat(64, 64, QColor(1, 2, 3)));
        EXPECT_EQ(LiveTileCount(), before + 1);
        // Only the corner changes, so one new tile appears while flat keeps the old content; the
        // copy, the move and the assignment below add none.
        copy.Paint(0, 0, Flat(3, 3, Qt::white), {0, 0, 3, 3});
        EXPECT_EQ(LiveTileCount(), before + 2);
        const TiledSheet third = copy;
        TiledSheet moved = std::move(copy);
        copy = third;
        EXPECT_EQ(moved.ToImage(), third.ToImage());
        EXPECT_EQ(LiveTileCount(), before + 2);
    }
    EXPECT_EQ(LiveTileCount(), before);
}

TEST(TiledSheet, PaintingOneSheetLeavesTheSheetsItSharesTilesWithAlone) {
    const QImage image = Noise(40, 40, 2);
    // Equal pictures share tiles by content, so Paint must give normal tiles of its own, or
    // disable would turn white too.
    TiledSheet normal(image);
    const TiledSheet disable(image);
    normal.Paint(10, 10, Flat(8, 8, Qt::white), {0, 0, 8, 8});
    EXPECT_EQ(disable.ToImage(), image);
    EXPECT_EQ(normal.Pixel(12, 12), 0xFFFFFFu);
}

}  // namespace
}  // namespace vt::skin
