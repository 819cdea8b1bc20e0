/*
 * Checks a skin page from loading to drawing: each test writes a skin into a temporary folder,
 * creates the page from it, changes elements by name and compares single pixels with the flat
 * colour of the sheet they should come from. A colour therefore tells which state sheet was
 * copied, and pixels on both sides of an edge pin down the exact area. Later tests place and shape
 * the parent window, and read mask pictures straight from files. Expected positions follow from
 * the element lines of the fixture skin, with right and bottom edges exclusive.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScreen>

#include "platform/atomic_file.h"
#include "platform/file_notice.h"
#include "skin/skin_window_shape.h"
#include "skin_page_fixture.h"

namespace vt::skin {
namespace {

using namespace test;

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Three ways to get no page: no ini file, an ini with an Over sheet but no Normal entry, and a
// Normal entry whose picture does not exist. A failed creation must also leave no child widget on
// the parent.
TEST(SkinPageCreate, FailsSilentlyWithoutFileOrNormalSheet) {
    EnsureApplication();
    vt::test::TempDir dir;
    QWidget parent;
    EXPECT_EQ(CreateSkinPage(Q(dir.path()), "none.ini", &parent, nullptr, 0, 0), nullptr);
    WriteFileAtomic(dir / "a.ini", "[SCREEN]\nOver=o.bmp\n[BUTTONPOS]\nk=A,,1,1,5,5\n");
    EXPECT_EQ(CreateSkinPage(Q(dir.path()), "a.ini", &parent, nullptr, 0, 0), nullptr);
    WriteFileAtomic(dir / "b.ini", "[SCREEN]\nNormal=missing.bmp\n");
    EXPECT_EQ(CreateSkinPage(Q(dir.path()), "b.ini", &parent, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(SkinPageCreate, ElementsColoursAndSubfolders) {
    EnsureApplication();
    vt::test::TempDir dir;
    std::filesystem::create_directory(dir / "DEV");
    WriteFixtureSkin(dir / "DEV", "A,,1,1,5,5\nA,,50,50,5,5\nOut,,500,500,5,5\n", 100, 80);
    QWidget parent;
    // The backslash in the name has to work as a folder separator. The last two arguments are the
    // maximum width and height, where 0 sets no limit: a 100x80 sheet limited to (60, 0) becomes
    // 60x80.
    auto page = CreateSkinPage(Q(dir.path()), "DEV\\skin.ini", &parent, nullptr, 7, 9, 60, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageBitmap().size(), QSize(60, 80));  // cut to the maximum width
    EXPECT_EQ(page->Surface()->geometry(), QRect(7, 9, 60, 80));
    // Both elements named A are kept, and a lookup by name gives the first of them.
    ASSERT_EQ(page->Elements().size(), 3u);
    const SkinButton* a = page->FindElement("A");
    EXPECT_EQ(a, page->Elements()[0].get());
    EXPECT_EQ(a->backgroundColour, ToColour(kNormal));
    // With no colours set, the background is taken from the Normal sheet and the text gets its
    // inverse, so every channel c becomes 255 - c.
    EXPECT_EQ(a->textColour, ToColour(kNormal) ^ 0xFFFFFFu);
    EXPECT_EQ(a->fonts[kFontDisabled].colour, a->textColour);
    // Names are matched with their case.
    EXPECT_EQ(page->FindElement("a"), nullptr);
    // Arrows come from the skins folder itself, not the device folder.
    EXPECT_TRUE(page->Arrow(0).picture.isNull());
    page->RedrawByName("Out");  // wholly outside: drawn nowhere, still found
    EXPECT_NE(page->FindElement("Out"), nullptr);
}

// Each case gives element lines and the words expected in the notice. An element outside the page
// counts only if it is needed, so Extra at -99999 passes while Apply at the same place is
// reported. In the last case Apply starts at 190 and is 20 wide, so it ends at 210, and being
// partly off the page is enough.
TEST(SkinPageCreate, ASkinLackingNeededElementsIsNamedAsDamaged) {
    EnsureApplication();
    std::vector<std::string> notices;
    SetFileNoticeSink([&notices](const std::string& text) { notices.push_back(text); });
    const std::string_view needed[] = {"Ok", "Apply"};
    struct Case {
        const char* buttonpos;
        const char* named;  // empty: nothing to report
    } cases[] = {
        {"Ok,,1,1,20,10\nApply,,30,1,20,10\nExtra,,-99999,0,5,5\n", ""},
        {"Ok,,1,1,20,10\n", "lacks Apply"},  // cut short
        {"Ok,,1,1,20,10\nApply,,-99999,1,20,10\n", "Apply lie off the page"},
        {"Ok,,1,1,20,10\nApply,,190,1,20,10\n", "Apply lie off the page"},  // partly
    };
    for (const Case& c : cases) {
        vt::test::TempDir dir;
        WriteFixtureSkin(dir.path(), c.buttonpos);
        QWidget parent;
        auto page = CreateSkinPage(Q(dir.path()), "skin.ini", &parent, nullptr, 0, 0);
        ASSERT_NE(page, nullptr);
        // Drops anything reported during creation, so the count below covers the check alone.
        notices.clear();
        // The check returns true exactly when it has nothing to report; otherwise it sends one
        // notice holding the ini path and the missing or misplaced names.
        EXPECT_EQ(page->CheckNeededElements(needed), *c.named == 0) << c.buttonpos;
        if (*c.named == 0) {
            EXPECT_TRUE(notices.empty()) << c.buttonpos;
            continue;
        }
        ASSERT_EQ(notices.size(), 1u) << c.buttonpos;
        EXPECT_NE(notices[0].find((dir / "skin.ini").string()), std::string::npos);
        EXPECT_NE(notices[0].find(c.named), std::string::npos) << notices[0];
    }
    // The sink refers to the local list of notices, so it has to be removed before that list goes
    // away.
    SetFileNoticeSink({});
}

TEST(SkinPageDraw, SlantedElementCopiesExactlyTheLeanOfItsEdges) {
    PageFixture f;
    f.page->PointerEvent(80, 20, false, true);  // hover "Slant" (60,10)-(100,30), slant 10
    for (int y = 10; y < 30; ++y) {
        // The shift shrinks from the top row to the bottom one, rounded to the nearest pixel: row
        // 10 gives 10 and copies x 70..109, row 20 gives 5 and copies 65..104, row 29 gives 1 and
        // copies 61..100.
        const int shift = static_cast<int>((30 - y) * 10.0 / 20 + 0.5);
        for (int x = 55; x < 115; ++x) {
            const bool inside = x >= 60 + shift && x < 100 + shift;
            ASSERT_EQ(f.At(x, y), inside ? kOver : kNormal) << x << "," << y;
        }
    }
    EXPECT_EQ(f.Shown(105, 10), kOver);  // presented
}

// Two pages get the same tint. One names a mask that does not exist, the other gets a mask that is
// white but for x 135..139 and y 87..89, a patch inside the Tint element at x 130..149 and y
// 85..94.
TEST(SkinPageDraw, TintBlendsOnlyThePixelsTheColourMaskMarks) {
    QImage mask = FlatImage(200, 100, Qt::white);
    for (int y = 87; y < 90; ++y)
        for (int x = 135; x < 140; ++x) mask.setPixelColor(x, y, QColor(5, 5, 5));
    PageFixture f("ColorMask=cmask.bmp\n");  // no such file: no mask
    // The mask is saved through the prepare callback because it has to exist before the page is
    // created.
    PageFixture masked("ColorMask=cmask.bmp\n", [&](const std::filesystem::path& dir) {
        SavePicture(mask, dir / "cmask.bmp");
    });
    for (PageFixture* p : {&f, &masked}) {
        p->page->MakeTint("Tint", 128);
        p->page->SetElementColour("Tint", 0x0000FF, 128, true);
    }
    // Red arrives as 0x0000FF, since the low byte is red. Blending 128 parts of it with 127 parts
    // of gray 40 and dividing by 256 gives (147, 19, 19).
    const QColor tinted((128 * 255 + 127 * 40) >> 8, (127 * 40) >> 8, (127 * 40) >> 8);
    // Without a (fitting) mask every dark pixel of the element is tinted.
    EXPECT_EQ(f.At(130, 85), tinted);
    EXPECT_EQ(f.At(149, 94), tinted);
    EXPECT_EQ(f.At(150, 94), kNormal);
    // With the mask only the marked pixels are.
    EXPECT_EQ(masked.At(135, 87), tinted);
    EXPECT_EQ(masked.At(139, 89), tinted);
    EXPECT_EQ(masked.At(134, 87), kNormal);
    EXPECT_EQ(masked.At(140, 89), kNormal);
}

// The colour fills the text rectangle, x 155..174 and y 45..54, and not the larger element around
// it, so the pixels just left and right of it stay Normal. In rainbow mode the hue changes along x
// only, which is why the top and bottom of the first column are equally red.
TEST(SkinPageDraw, SwatchFillsItsTextRectangle) {
    PageFixture f;
    f.page->MakeColourSwatch("Swatch", false);
    f.page->SetElementColour("Swatch", 0x00FF00, -1, true);
    EXPECT_EQ(f.At(155, 45), QColor(0, 255, 0));
    EXPECT_EQ(f.At(174, 54), QColor(0, 255, 0));
    EXPECT_EQ(f.At(154, 45), kNormal);
    EXPECT_EQ(f.At(175, 54), kNormal);
    EXPECT_EQ(f.Shown(160, 50), QColor(0, 255, 0));
    f.page->SetSwatchRainbow("Swatch", true);
    EXPECT_EQ(f.At(155, 45), QColor(255, 0, 0));
    EXPECT_EQ(f.At(155, 54), QColor(255, 0, 0));
    EXPECT_EQ(f.At(174, 50).blue(), 0);
    EXPECT_GT(f.At(174, 50).red(), 200);  // back towards red at the right end
}

TEST(SkinPageDraw, LevelBarFillsItsShareFromTheSheetByThreshold) {
    PageFixture f;
    // The numbers are the range 0 to 100, the value 40 and the threshold 50. The bar is 50 pixels
    // wide, so 40 fills 20 of them, x 130..149, and as the value is below the threshold they come
    // from the Down sheet.
    f.page->MakeLevelBar("Level", 0, 100, 40, 50, false, false);
    f.page->RedrawByName("Level");
    EXPECT_EQ(f.At(130, 75), kDown);
    EXPECT_EQ(f.At(149, 75), kDown);
    EXPECT_EQ(f.At(150, 75), kNormal);
    // Above the threshold the fill comes from the Over sheet, and 60 fills 30 pixels, x 130..159.
    // No separate redraw is needed after changing the value.
    f.page->SetLevelValue("Level", 60);
    EXPECT_EQ(f.At(159, 75), kOver);
    EXPECT_EQ(f.At(160, 75), kNormal);
    // With the last flag set the bar fills from its right end: 60 covers the 30 pixels x 150..179.
    f.page->MakeLevelBar("Level", 0, 100, 60, 50, false, true);
    f.page->RedrawByName("Level");
    EXPECT_EQ(f.At(149, 75), kNormal);
    EXPECT_EQ(f.At(150, 75), kOver);
}

TEST(SkinPageDraw, TrackBarFillsToTheThumbAndKeysItsPicture) {
    PageFixture f;
    // The track is 110 wide and its thumb 10, which leaves 100 pixels of travel. Position 50 of 0
    // to 100 puts the left edge of the thumb at 10 + 50 = 60 and its centre at 65, where the fill
    // stops.
    f.page->MakeTrackBar("Track", 0, 100, 50, false, true, false);
    f.page->RedrawByName("Track");
    const SkinButton* t = f.page->FindElement("Track");
    EXPECT_EQ(t->thumb.rect, (Rect{60, 70, 70, 80}));
    EXPECT_EQ(f.At(10, 75), kDown);
    EXPECT_EQ(f.At(64, 71), kArrow);
    EXPECT_EQ(f.At(60, 70), kDown);    // key-coloured border of the thumb is not drawn
    EXPECT_EQ(f.At(69, 79), kNormal);  // right of the thumb centre: no fill
    EXPECT_EQ(f.At(100, 75), kNormal);
}

TEST(SkinPageDraw, VisibilityEnabledStateAndUnknownNames) {
    PageFixture f;
    // A hidden element is drawn from the Hide sheet rather than skipped.
    f.page->SetElementVisible("Btn", false);
    EXPECT_EQ(f.At(20, 20), kHide);
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(f.At(20, 20), kHide);  // hidden: no hover
    f.page->SetElementVisible("Btn", true);
    EXPECT_EQ(f.At(20, 20), kNormal);
    f.page->SetElementEnabled("Btn", false);
    EXPECT_EQ(f.At(20, 20), kDisable);
    // Calls with an unknown name change nothing; the getters answer with an empty string and
    // false.
    f.page->SetElementEnabled("nope", false);
    f.page->SetElementText("nope", "x");
    EXPECT_EQ(f.page->GetElementText("nope"), QString());
    EXPECT_FALSE(f.page->IsElementChecked("nope"));
}

// The caption is far too wide for its 40x20 box. Any pixel that differs from the Normal sheet
// counts as text and must lie inside that box, and the final count makes sure that something was
// drawn at all.
TEST(SkinPageDraw, CaptionsDrawInTheTextRectangleOnly) {
    PageFixture f;
    f.page->SetElementCaption("Btn", "WWWWWWWWWWWWWWWWWW", 0, 9, 0xFFFFFF, kBold, false, false,
                              false);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (f.At(x, y) == kNormal) continue;
            ASSERT_TRUE(x >= 10 && x < 50 && y >= 10 && y < 30) << x << "," << y;
            ++lit;
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(f.page->GetElementText("Btn"), "WWWWWWWWWWWWWWWWWW");
}

TEST(SkinPageDraw, WrappedCaptionLeavesOutALineThatDoesNotFitWhole) {
    PageFixture f;
    f.page->SetElementCaption("Btn", "WW WW WW WW WW WW", 0, 8, 0xFFFFFF, 0, false, true, false);
    QFont font = f.page->PageFont();
    font.setPointSize(8);
    const int lineHeight = QFontMetrics(font).height();
    // The box is 20 high: with a line height of 13, say, one line fits whole and the 7 rows below
    // it have to stay empty. A font whose lines fill the box exactly would prove nothing, hence
    // the assertion that follows.
    const int wholeLines = 20 / lineHeight;
    ASSERT_LT(wholeLines * lineHeight, 20) << "the box must cut a line for this test";
    int lowestLit = -1;
    // Rows are walked downwards, so the last assignment leaves the lowest row that holds text.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x)
            if (f.At(x, y) != kNormal) lowestLit = y;
    EXPECT_GE(lowestLit, 10);
    // The bound lets one row below the last whole line through, which is row 23 for a line height
    // of 13.
    EXPECT_LE(lowestLit, 10 + wholeLines * lineHeight);
}

// The last flag shrinks the hot area to the caption instead of using the full element, and the
// first number after the caption aligns it: -1 left, 0 centred, 1 right.
TEST(SkinPageText, FittedHotAreas) {
    PageFixture f;
    SkinButton* b = f.page->FindElement("Btn");
    // An empty caption adds no width, so the hot area is what lies left of the text rectangle,
    // from 10 to 20. Without that rectangle, as in the next call, nothing is left to hit.
    f.page->SetElementCaption("Btn", "", -1, 8, kNoColour, 0, false, false, true, {20, 10, 50, 30});
    EXPECT_EQ(b->main.rect, (Rect{10, 10, 20, 30}));
    f.page->SetElementCaption("Btn", "", 0, 8, kNoColour, 0, false, false, true);
    EXPECT_TRUE(b->main.rect.Empty());
    f.page->SetElementCaption("Btn", "i", -1, 8, kNoColour, 0, false, false, true);
    EXPECT_EQ(b->main.rect.left, 10);
    EXPECT_LT(b->main.rect.right, 50);
    EXPECT_GE(b->main.rect.top, 10);
    f.page->SetElementCaption("Btn", "a much longer text than fits", 1, 8, kNoColour, 0, false,
                              false, true);
    // A text wider than the element does not widen the hot area past it, and without the flag even
    // a short text gets the full element back.
    EXPECT_EQ(b->main.rect, b->fullRect);
    f.page->SetElementCaption("Btn", "x", 1, 8, kNoColour, 0, false, false, false);
    EXPECT_EQ(b->main.rect, b->fullRect);
}

TEST(SkinPageDraw, StateSheetsAreReadWhenFirstDrawnFrom) {
    PageFixture f;
    // Changed after the page was loaded: what the files hold when an element first needs them
    // is drawn, and an unreadable sheet leaves the Normal one in its place.
    SavePicture(FlatImage(200, 100, QColor(9, 9, 9)), f.dir / "disable.bmp");
    // The sheet has to go before the element is first hidden, since a sheet is read on its first
    // use.
    std::filesystem::remove(f.dir / "hide.bmp");
    f.page->SetElementEnabled("Btn", false);
    EXPECT_EQ(f.At(20, 20), QColor(9, 9, 9));
    f.page->SetElementEnabled("Btn", true);
    f.page->SetElementVisible("Btn", false);
    EXPECT_EQ(f.At(20, 20), kNormal);
}

TEST(SkinPagePictures, ReplacedPicturesArePaintedIntoTheSheetsOnce) {
    PageFixture f;
    SavePicture(FlatImage(40, 20, QColor(1, 2, 3)), f.dir / "n.bmp");
    SavePicture(FlatImage(40, 20, QColor(4, 5, 6)), f.dir / "o.bmp");
    const QString folder = Q(f.dir.path());
    // Empty names stand for the pressed and disabled pictures. The Disable sheet then gets the
    // normal picture, which the check of the element's last pixel, (49, 29), shows.
    EXPECT_TRUE(f.page->ReplaceElementPictures("Btn", folder, "n.bmp", "o.bmp", "", "", false));
    EXPECT_EQ(f.At(10, 10), QColor(1, 2, 3));
    EXPECT_EQ(f.page->Sheet(SheetId::kDisable).pixelColor(49, 29), QColor(1, 2, 3));
    // False here means that nothing was painted: the same names have already been applied. A
    // picture that cannot be loaded gives the same answer below.
    EXPECT_FALSE(f.page->ReplaceElementPictures("Btn", folder, "n.bmp", "o.bmp", "", "", false));
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(f.At(20, 20), QColor(4, 5, 6));
    EXPECT_FALSE(f.page->ReplaceElementPictures("Btn", folder, "none.bmp", "", "", "", false));
}

TEST(SkinPageWindow, PlaceKeepsTheWindowOnTheScreenAndShapesIt) {
    PageFixture f("Mask=mask.bmp\n");
    QImage mask = FlatImage(200, 100, Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x) mask.setPixelColor(x, y, QColor(255, 0, 255));
    // Saved only after the page was created, which is early enough because the mask is read when
    // the window is placed.
    SavePicture(mask, f.dir / "mask.bmp");
    const QRect screen = f.parent->screen()->geometry();
    // The asked place would run past the right and bottom of the screen, from width - 50 to width
    // + 150, so the window is pushed back to width - 200 and height - 100. The result is true
    // because a mask was applied: the key colour cuts out columns 0..49.
    EXPECT_TRUE(f.page->PlaceWindow(screen.width() - 50, screen.height() - 20, screen.width() + 150,
                                    screen.height() + 80, false, 0xFF00FF));
    EXPECT_EQ(f.parent->geometry(), QRect(screen.width() - 200, screen.height() - 100, 200, 100));
    EXPECT_FALSE(f.parent->mask().contains(QPoint(49, 50)));
    EXPECT_TRUE(f.parent->mask().contains(QPoint(50, 50)));
    EXPECT_TRUE(f.parent->mask().contains(QPoint(199, 99)));
    f.page->PlaceWindow(0, 0, 200, 100, true, 0xFF00FF);
    EXPECT_EQ(f.parent->pos(), QPoint(0, 0));

    const std::string wide = "A,,1,1,5,5\n";
    vt::test::TempDir dir;
    WriteFixtureSkin(dir.path(), wide, screen.width() + 100, 30);
    QWidget parent;
    auto page = CreateSkinPage(Q(dir.path()), "skin.ini", &parent, nullptr, 0, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->PlaceWindow(100, 100, 300, 300, true, 0));  // no mask: no shape
    // A page wider than the screen starts at its left edge. Vertically the 30-pixel page is
    // centred in the asked 200: 100 + 85 = 185.
    EXPECT_EQ(parent.pos(), QPoint(0, 100 + (200 - 30) / 2));
}

TEST(SkinPageWindow, MaskFormats) {
    EnsureApplication();
    vt::test::TempDir dir;
    // A 256-colour palette so that the file is written with 8 bits per pixel.
    QImage eight(4, 2, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(qRgb(i, i, i));
    // This entry is the key colour asked for below as 0xF80408: blue 248, green 4, red 8.
    palette[7] = qRgb(8, 4, 248);
    eight.setColorTable(palette);
    eight.fill(7);
    // Two pixels in different rows differ from the key. They do not touch along an edge, so the
    // region that remains has two rectangles.
    eight.setPixel(3, 0, 255);
    eight.setPixel(1, 1, 255);
    SavePicture(eight, dir / "eight.bmp");
    SavePicture(eight.convertToFormat(QImage::Format_RGB888), dir / "rgb.bmp");
    SavePicture(eight.convertToFormat(QImage::Format_RGB16), dir / "sixteen.bmp");
    // the program's own skins: a PNG under the stem of the bitmap name
    SavePicture(eight.convertToFormat(QImage::Format_RGB888), dir / "shipped.png", "PNG");
    for (const char* name : {"eight.bmp", "rgb.bmp", "shipped.bmp"}) {
        const auto region = WindowMaskRegion(Q(dir / name), 0xF80408);
        ASSERT_TRUE(region.has_value()) << name;
        EXPECT_EQ(region->rectCount(), 2) << name;
        EXPECT_TRUE(region->contains(QPoint(3, 0)));
        EXPECT_FALSE(region->contains(QPoint(0, 1)));
    }
    EXPECT_FALSE(WindowMaskRegion(Q(dir / "missing.bmp"), 0).has_value());
    SavePicture(eight.convertToFormat(QImage::Format_Mono), dir / "one.bmp");
    EXPECT_FALSE(WindowMaskRegion(Q(dir / "one.bmp"), 0).has_value());  // 1 bit: no shape
}

}  // namespace
}  // namespace vt::skin
