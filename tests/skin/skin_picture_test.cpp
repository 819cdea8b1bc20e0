/*
 * Checks how skin pictures are read from files, using files written into a temporary folder by
 * each test. The name decides which decoder is used and whether another file may stand in; the
 * result has 24 bits per pixel and is cut to an optional maximum size. Bitmaps built byte by byte
 * test row order and cut files, first against the header reader and then against the whole loader.
 * The last test covers scroll arrows and the pixel that gives their key colour.
 */
#include "skin/skin_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"
#include "skin/bmp24.h"

#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace vt::skin {
namespace {

using test::FlatImage;
using test::SavePicture;

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

class SkinPicture : public testing::Test {
  protected:
    // QImage files are written and read in these tests, so the application object is set up before
    // each of them.
    void SetUp() override { test::EnsureApplication(); }
    // The test framework builds a new object for each test, so files of one test are not seen by
    // another.
    vt::test::TempDir dir;
};

TEST_F(SkinPicture, NameWithoutExtensionIsAbsentEvenWhenTheFileExists) {
    SavePicture(FlatImage(4, 4, Qt::red), dir / "sheet");
    EXPECT_TRUE(LoadSkinPicture(Q(dir / "sheet")).isNull());
    EXPECT_TRUE(LoadSkinPicture(Q(dir / "missing.bmp")).isNull());
}

// The extension is matched without regard to case, and it alone picks the decoder: the loader does
// not look into the file for another format.
TEST_F(SkinPicture, UpperCaseJpegIsDecodedAsJpeg) {
    SavePicture(FlatImage(8, 6, QColor(10, 200, 30)), dir / "photo.JPG", "JPEG");
    const QImage image = LoadSkinPicture(Q(dir / "photo.JPG"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(8, 6));
    // The same bytes under a bitmap name are not a bitmap.
    std::filesystem::copy_file(dir / "photo.JPG", dir / "photo.bmp");
    EXPECT_TRUE(LoadSkinPicture(Q(dir / "photo.bmp")).isNull());
}

TEST_F(SkinPicture, BitmapsBecome24BitsAndAreCutToTheMaximum) {
    QImage indexed = FlatImage(30, 20, QColor(1, 2, 3)).convertToFormat(QImage::Format_Indexed8);
    SavePicture(indexed, dir / "eight.bmp");
    // The limits are width and height, 0 meaning none. They cut and do not scale or enlarge: 30x20
    // with (25, 0) gives 25x20, and with (100, 7) it gives 30x7.
    const QImage image = LoadSkinPicture(Q(dir / "eight.bmp"), 25, 0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(25, 20));
    EXPECT_EQ(image.pixelColor(24, 19), QColor(1, 2, 3));
    EXPECT_EQ(LoadSkinPicture(Q(dir / "eight.bmp"), 100, 7).size(), QSize(30, 7));
}

TEST_F(SkinPicture, PngOfTheSameStemStandsInForAnAbsentBitmap) {
    SavePicture(FlatImage(6, 4, QColor(10, 20, 30)), dir / "shipped.png", "PNG");
    SavePicture(FlatImage(6, 4, QColor(10, 20, 30)), dir / "both.png", "PNG");
    SavePicture(FlatImage(3, 2, QColor(200, 0, 0)), dir / "both.bmp");
    SavePicture(FlatImage(6, 4, QColor(10, 20, 30)), dir / "photo.png", "PNG");
    const struct {
        const char* name;
        QSize size;  // empty: no picture
    } cases[] = {
        {"shipped.bmp", {6, 4}},  // only the PNG is there
        {"Shipped.BMP", {}},      // names keep their case
        {"both.bmp", {3, 2}},     // a bitmap of the user's own comes first
        {"photo.jpg", {}},        // JPEG names do not fall back
        {"shipped", {}},          // nor names without an extension
    };
    for (const auto& c : cases) {
        const QImage image = LoadSkinPicture(Q(dir / c.name), 5, 0);
        // A default QSize counts as empty, so it marks the cases where no picture may come back.
        EXPECT_EQ(image.isNull(), c.size.isEmpty()) << c.name;
        if (image.isNull()) continue;
        EXPECT_EQ(image.format(), QImage::Format_RGB888) << c.name;
        // The width limit of 5 turns the 6x4 PNG into 5x4 and leaves the 3x2 bitmap as it is.
        EXPECT_EQ(image.size(), c.size.boundedTo({5, 4})) << c.name;  // cut like any picture
    }
}

// A 24-bit bitmap whose stored row r has the colour (r * 40, x * 10, 7) at column x.
std::vector<char> Bmp24(int width, int height, bool topDown) {
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
    const int row = (width * 3 + 3) & ~3;
    std::vector<char> file(54 + static_cast<std::size_t>(row * height));
    // Header numbers are stored with the low byte first, whatever the byte order of the machine.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A negative height marks a file whose first stored row is the top one.
    put32(22, static_cast<std::uint32_t>(topDown ? -height : height));
    // Two 16-bit fields written at once: one plane in the low half, 24 bits per pixel in the high
    // half.
    put32(26, 1 | (24 << 16));
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            char* p = &file[54 + static_cast<std::size_t>(r * row + x * 3)];
            p[0] = 7;  // blue, green, red
            p[1] = static_cast<char>(x * 10);
            p[2] = static_cast<char>(r * 40);
        }
    return file;
}

TEST_F(SkinPicture, BitmapRowOrderAndDamagedFiles) {
    for (const bool topDown : {false, true}) {
        const auto bytes = Bmp24(5, 3, topDown);
        WriteFileAtomic(dir / "p.bmp", std::string_view(bytes.data(), bytes.size()));
        const QImage image = LoadSkinPicture(Q(dir / "p.bmp"), 4, 0);
        ASSERT_EQ(image.size(), QSize(4, 3));
        // The stored row r has red r * 40. In a top-down file the top row is r = 0 and red is 0;
        // otherwise the top row is the last one stored, r = 2, and red is 80. Column 3 gives green
        // 30.
        EXPECT_EQ(image.pixelColor(3, 0), QColor(topDown ? 0 : 80, 30, 7)) << topDown;
        EXPECT_EQ(image.pixelColor(1, 2), QColor(topDown ? 80 : 0, 10, 7)) << topDown;
        // Cut short: the fast reader refuses it ...
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        Bmp24Info info;
        EXPECT_TRUE(ReadBmp24Info({data, bytes.size()}, info));
        // The file has 54 + 3 * 16 = 102 bytes. The last one is padding, so taking three away also
        // loses pixel data of the last row.
        EXPECT_FALSE(ReadBmp24Info({data, bytes.size() - 3}, info));
        // One byte less than the two headers together.
        EXPECT_FALSE(ReadBmp24Info({data, 53}, info));
        // ... and so does the whole loader: the missing rows would be whatever memory held.
        EXPECT_FALSE(BmpRowsCutShort({data, bytes.size()}));
        WriteFileAtomic(dir / "short.bmp", std::string_view(bytes.data(), bytes.size() - 3));
        EXPECT_TRUE(LoadSkinPicture(Q(dir / "short.bmp"), 0, 0).isNull()) << topDown;
    }
}

TEST_F(SkinPicture, ArrowKeyColourComesFromItsDirectionsPixel) {
    // Each of the four edge pixels gets its own red value, so the key colour shows which of them
    // was read. With w = 6 and h = 4 they lie at (0, 2), (5, 2), (3, 0) and (3, 3).
    QImage arrow = FlatImage(6, 4, Qt::white);
    arrow.setPixelColor(0, 2, QColor(1, 0, 0));  // up: (0, h/2)
    arrow.setPixelColor(5, 2, QColor(2, 0, 0));  // down: (w-1, h/2)
    arrow.setPixelColor(3, 0, QColor(3, 0, 0));  // left: (w/2, 0)
    arrow.setPixelColor(3, 3, QColor(4, 0, 0));  // right: (w/2, h-1)
    for (const char* name : {"scroll_arrow_up.bmp", "scroll_arrow_down.bmp",
                             "scroll_arrow_left.bmp", "scroll_arrow_right.bmp"})
        SavePicture(arrow, dir / name);
    for (int direction = 0; direction < 4; ++direction) {
        // Even numbers 0, 2, 4 and 6 load up, down, left and right. The odd number after each
        // finds no picture, as only four files were written. Red is the low byte of a Colour, so
        // the keys come out as 1 to 4.
        const ArrowPicture a = LoadArrowPicture(Q(dir.path()), direction * 2, 0, 0);
        EXPECT_EQ(a.keyColour, static_cast<Colour>(direction + 1)) << direction;
        EXPECT_TRUE(LoadArrowPicture(Q(dir.path()), direction * 2 + 1, 0, 0).picture.isNull());
    }
}

}  // namespace
}  // namespace vt::skin
