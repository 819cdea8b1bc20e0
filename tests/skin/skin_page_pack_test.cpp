// A page whose surface is hidden holds its bitmap as tiles a while after its last drawing: every
// pixel, presented or not, comes back on the next use, and a shown page is never packed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <array>
#include <string_view>

#include "skin_page_fixture.h"

namespace vt::skin {
namespace {

using namespace test;

bool WaitForPacked(const SkinPage& page, bool packed, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (page.PageBitmapPacked() != packed && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return page.PageBitmapPacked() == packed;
}

TEST(SkinPagePack, HiddenPageKeepsEveryPixelThroughPackingAndDrawsOnAfterwards) {
    PageFixture f;  // the parent is never shown
    f.page->SetElementCaption("Btn", "Ab", 0, 9, 0xFFFFFF, kBold, false, false, false);
    f.page->MakeToggleGroup(std::array<std::string_view, 1>{"Check"}, -1);
    f.page->SetElementChecked("Check", true);
    f.page->SetElementColour("Swatch", 0x00FF00, 0, false);  // drawn, not presented
    const QImage drawn = f.page->PageBitmap().copy();
    ASSERT_TRUE(WaitForPacked(*f.page, true, 5000));
    EXPECT_EQ(f.page->PageBitmap(), drawn);
    EXPECT_FALSE(f.page->PageBitmapPacked());

    ASSERT_TRUE(WaitForPacked(*f.page, true, 5000));
    f.page->SetElementChecked("Check", false);
    f.page->SetElementEnabled("Btn", false);
    EXPECT_EQ(f.At(15, 45), kNormal);
    EXPECT_EQ(f.At(12, 12), kDisable);
    EXPECT_EQ(f.Shown(12, 12), kDisable);
}

TEST(SkinPagePack, ShownPageStaysUnpackedUntilItsWindowIsHidden) {
    PageFixture f;
    f.parent->show();
    EXPECT_FALSE(WaitForPacked(*f.page, true, 1500));
    f.parent->hide();
    EXPECT_TRUE(WaitForPacked(*f.page, true, 5000));
    f.parent->show();
    EXPECT_EQ(f.Shown(20, 20), kNormal);
    EXPECT_FALSE(f.page->PageBitmapPacked());
}

}  // namespace
}  // namespace vt::skin
