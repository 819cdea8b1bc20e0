// The skinned scroll bar: which pictures it takes, and a list's bars drawn from the cells.

#include "skin/skin_scroll_bar.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>

#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace vt::skin {
namespace {

// Every cell one flat colour, told apart by its column and row.
QRgb CellColour(int column, int row) {
    return qRgb(20 + column * 25, 40 + row * 60, 200);
}

QString WritePicture(const vt::test::TempDir& dir, const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, CellColour(x / kScrollCell, y / kScrollCell));
    const QString path = QString::fromStdString((dir.path() / name).string());
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST(SkinScrollBar, TakesOnlyABitmapWithTheWholeGrid) {
    test::EnsureApplication();
    vt::test::TempDir dir;
    const struct {
        QString path;
        bool usable;
    } cases[] = {{WritePicture(dir, "ScrollBar.bmp", 144, 54), true},
                 {WritePicture(dir, "Upper.BMP", 144, 54), true},
                 {WritePicture(dir, "narrow.bmp", 143, 54), false},
                 {WritePicture(dir, "low.bmp", 144, 53), false},
                 {WritePicture(dir, "other.png", 144, 54), false},
                 {QString::fromStdString((dir.path() / "missing.bmp").string()), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(!LoadScrollBarPicture(c.path).isNull(), c.usable) << c.path.toStdString();
        QListWidget list;
        EXPECT_EQ(AttachSkinScrollBar(&list, c.path), c.usable) << c.path.toStdString();
    }
}

TEST(SkinScrollBar, BarsAreDrawnFromTheCellsAndDetachGivesTheirLookBack) {
    test::EnsureApplication();
    vt::test::TempDir dir;
    QListWidget list;
    for (int i = 0; i < 200; ++i) list.addItem(QString::number(i));
    list.resize(200, 300);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ASSERT_TRUE(AttachSkinScrollBar(&list, WritePicture(dir, "ScrollBar.bmp", 144, 54)));
    list.show();
    QScrollBar* bar = list.verticalScrollBar();
    EXPECT_EQ(bar->sizeHint().width(), kScrollCell);

    const QImage drawn = bar->grab().toImage();
    const int x = drawn.width() / 2;
    // The thumb sits at the top, right below the up arrow; the track fills the rest.
    EXPECT_EQ(drawn.pixel(x, 2), CellColour(0, 0));                                 // up arrow
    EXPECT_EQ(drawn.pixel(x, drawn.height() - 3), CellColour(1, 0));                // down arrow
    EXPECT_EQ(drawn.pixel(x, kScrollCell + 2), CellColour(2, 0));                   // thumb
    EXPECT_EQ(drawn.pixel(x, drawn.height() - kScrollCell - 3), CellColour(3, 0));  // track

    DetachSkinScrollBar(&list);
    EXPECT_NE(bar->grab().toImage().pixel(x, 2), CellColour(0, 0));
}

}  // namespace
}  // namespace vt::skin
