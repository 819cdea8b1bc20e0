#include "skin/skin_picture.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    void SetUp() override { test::EnsureApplication(); }
    vt::test::TempDir dir;
};

TEST_F(SkinPicture, NameWithoutExtensionIsAbsentEvenWhenTheFileExists) {
    SavePicture(FlatImage(4, 4, Qt::red), dir / "sheet");
    EXPECT_TRUE(LoadSkinPicture(Q(dir / "sheet")).isNull());
    EXPECT_TRUE(LoadSkinPicture(Q(dir / "missing.bmp")).isNull());
}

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
    const QImage image = LoadSkinPicture(Q(dir / "eight.bmp"), 25, 0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(25, 20));
    EXPECT_EQ(image.pixelColor(24, 19), QColor(1, 2, 3));
    EXPECT_EQ(LoadSkinPicture(Q(dir / "eight.bmp"), 100, 7).size(), QSize(30, 7));
}

TEST_F(SkinPicture, ArrowKeyColourComesFromItsDirectionsPixel) {
    QImage arrow = FlatImage(6, 4, Qt::white);
    arrow.setPixelColor(0, 2, QColor(1, 0, 0));  // up: (0, h/2)
    arrow.setPixelColor(5, 2, QColor(2, 0, 0));  // down: (w-1, h/2)
    arrow.setPixelColor(3, 0, QColor(3, 0, 0));  // left: (w/2, 0)
    arrow.setPixelColor(3, 3, QColor(4, 0, 0));  // right: (w/2, h-1)
    for (const char* name : {"scroll_arrow_up.bmp", "scroll_arrow_down.bmp",
                             "scroll_arrow_left.bmp", "scroll_arrow_right.bmp"})
        SavePicture(arrow, dir / name);
    for (int direction = 0; direction < 4; ++direction) {
        const ArrowPicture a = LoadArrowPicture(Q(dir.path()), direction * 2, 0, 0);
        EXPECT_EQ(a.keyColour, static_cast<Colour>(direction + 1)) << direction;
        EXPECT_TRUE(LoadArrowPicture(Q(dir.path()), direction * 2 + 1, 0, 0).picture.isNull());
    }
}

}  // namespace
}  // namespace vt::skin
