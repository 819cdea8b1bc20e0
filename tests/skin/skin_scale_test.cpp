// Pages on a screen scaled to 200 % (this binary runs with QT_SCALE_FACTOR=2 on two offscreen
// 1920 x 1080 screens side by side, see two_screens.json): two pixels per page pixel, the skin's
// double-size pictures where it has them, and windows kept inside the screen they are placed on.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "skin_page_fixture.h"

namespace vt::skin {
namespace {

using namespace test;

// The pixel of the page bitmap at (x, y) in screen pixels.
QColor Device(const PageFixture& f, int x, int y) {
    return f.page->PageBitmap().pixelColor(x, y);
}

class SkinScale : public testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        if (qApp->devicePixelRatio() != 2) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    }
};

TEST_F(SkinScale, APageWithoutDoubleSizePicturesDoublesEveryPixel) {
    PageFixture f;
    ASSERT_NE(f.page, nullptr);
    EXPECT_EQ(f.page->Scale(), 2);
    EXPECT_EQ(f.page->PageSize(), QSize(200, 100));
    EXPECT_EQ(f.page->PageBitmap().size(), QSize(400, 200));
    EXPECT_EQ(f.page->Surface()->size(), QSize(200, 100));
    f.page->PointerEvent(20, 20, false, true);  // hover "Btn" (10,10)-(50,30)
    f.page->MakeTrackBar("Track", 0, 100, 50, false, true, false);
    f.page->RedrawByName("Track");
    f.page->MakeColourSwatch("Swatch", false);
    f.page->SetElementColour("Swatch", 0x00FF00, -1, true);
    EXPECT_EQ(f.page->FindElement("Track")->thumb.rect, (Rect{60, 70, 70, 80}));
    const struct {
        int x, y;  // screen pixels
        QColor colour;
    } cases[] = {
        {20, 20, kOver},
        {99, 59, kOver},
        {19, 20, kNormal},
        {100, 59, kNormal},
        // the thumb (120,140)-(140,160) with its key-coloured border, now 2 pixels wide, over
        // the fill up to its centre
        {121, 141, kDown},
        {122, 142, kArrow},
        {137, 157, kArrow},
        {138, 158, kNormal},
        {20, 150, kDown},
        {119, 150, kDown},
        {130, 150, kArrow},
        // the swatch's colour area (155,45)-(175,55)
        {310, 90, QColor(0, 255, 0)},
        {349, 109, QColor(0, 255, 0)},
        {309, 90, kNormal},
        {350, 109, kNormal},
    };
    for (const auto& c : cases) EXPECT_EQ(Device(f, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(f.page->PagePixel(10, 10), ToColour(kOver));
    EXPECT_EQ(f.page->PagePixel(9, 10), ToColour(kNormal));
}

TEST_F(SkinScale, DoubleSizePicturesComeFirstWhereTheyFit) {
    const QColor big(10, 90, 170);
    PageFixture f({}, [&](const std::filesystem::path& dir) {
        // the Normal sheet as the program's own skins ship it
        std::filesystem::remove(dir / "normal.bmp");
        SavePicture(FlatImage(200, 100, kNormal), dir / "normal.png", "PNG");
        SavePicture(FlatImage(400, 200, big), dir / "normal@2x.png", "PNG");
        SavePicture(FlatImage(401, 200, Qt::white), dir / "over@2x.bmp");  // odd: not used
        // a PNG standing in for an absent bitmap, beside the bitmap the skin names: not used
        SavePicture(FlatImage(400, 200, Qt::white), dir / "down@2x.png", "PNG");
    });
    ASSERT_NE(f.page, nullptr);
    EXPECT_EQ(f.page->PageSize(), QSize(200, 100));
    EXPECT_EQ(Device(f, 399, 199), big);
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(Device(f, 20, 20), kOver);
    EXPECT_EQ(Device(f, 19, 20), big);
    f.page->SetElementChecked("Check", true);  // (10,40)-(30,60), drawn from the Down sheet
    EXPECT_EQ(Device(f, 20, 80), kDown);
}

TEST_F(SkinScale, CaptionsAreDrawnAtTheScreensResolution) {
    PageFixture f;
    f.page->SetElementCaption("Btn", QStringLiteral("Wg"), 0, 12, 0xFFFFFF, kBold, false, false,
                              false);
    // A caption drawn at the page's size and doubled would consist of 2 x 2 blocks only.
    const QImage& bitmap = f.page->PageBitmap();
    int split = 0;
    for (int y = 20; y < 60; y += 2)
        for (int x = 20; x < 100; x += 2) split += bitmap.pixel(x, y) != bitmap.pixel(x + 1, y + 1);
    EXPECT_GT(split, 0);
}

TEST_F(SkinScale, WindowsStayInsideTheScreenTheyArePlacedOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    const QRect right = screens[1]->availableGeometry();
    ASSERT_EQ(right.size(), QSize(960, 540));
    ASSERT_GT(right.left(), screens[0]->geometry().right());
    PageFixture f;
    // centred on a rectangle that runs off the right screen's bottom right corner
    f.page->PlaceWindow(right.right() - 150, right.bottom() - 60, right.right() + 150,
                        right.bottom() + 60, true, 0);
    EXPECT_EQ(f.parent->geometry(),
              QRect(right.right() + 1 - 200, right.bottom() + 1 - 100, 200, 100));
    // a window larger than the screen keeps its top left corner in view
    vt::test::TempDir dir;
    WriteFixtureSkin(dir.path(), "A,,1,1,5,5\n", 1000, 600);
    QWidget parent;
    auto page = CreateSkinPage(QString::fromStdString(dir.path().string()), "skin.ini", &parent,
                               nullptr, 0, 0);
    ASSERT_NE(page, nullptr);
    parent.resize(page->PageSize());
    page->PlaceWindow(right.left(), right.top(), right.right() + 1, right.bottom() + 1, true, 0);
    EXPECT_EQ(parent.pos(), right.topLeft());
}

}  // namespace
}  // namespace vt::skin
