// Popup menus in the skin's colours: item background, highlighted item and disabled text.

#include "skin/skin_popup_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "skin_fixture.h"

namespace vt::skin {
namespace {

// These tests render real menus styled by PopupMenuStyleSheet and judge them by the pixels of a
// grab. The first blends the highlight at three opacities and samples one plain and one
// highlighted item. The second compares how much light text two equally worded items show. Each
// menu has to be popped up and exposed before its item rectangles and picture are read.
TEST(SkinPopupMenu, ItemsAndHighlightTakeTheSkinColours) {
    test::EnsureApplication();
    struct Case {
        int opacity;
        QRgb highlighted;  // fill of the highlighted item inside its frame
    };
    // The fill runs evenly from 0x32 at opacity 0 to 0x64 at 100, so 50 gives (50 + 100) / 2 = 75
    // = 0x4B.
    for (const Case& c : {Case{50, qRgb(0x4B, 0x4B, 0x4B)}, Case{100, qRgb(0x64, 0x64, 0x64)},
                          Case{0, qRgb(0x32, 0x32, 0x32)}}) {
        PopupMenuColours colours;
        colours.highlightOpacity = c.opacity;
        QMenu menu;
        menu.setStyleSheet(PopupMenuStyleSheet(colours));
        QAction* first = menu.addAction(QStringLiteral("First"));
        menu.addAction(QStringLiteral("Second"));
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // Highlights the item without a pointer, so the result does not depend on where the cursor
        // is.
        menu.setActiveAction(first);
        const QImage image = menu.grab().toImage();
        const QRect firstRect = menu.actionGeometry(first);
        const QRect secondRect = menu.actionGeometry(menu.actions()[1]);
        EXPECT_EQ(image.pixel(secondRect.right() - 3, secondRect.center().y()),
                  qRgb(0x32, 0x32, 0x32))
            << c.opacity;
        const QRgb fill = image.pixel(firstRect.right() - 3, firstRect.center().y());
        // The expected colours are greys, so red stands for all three channels; the 2 leaves room
        // for rounding in the blend.
        EXPECT_NEAR(qRed(fill), qRed(c.highlighted), 2) << c.opacity;
        menu.close();
    }
}

TEST(SkinPopupMenu, TheDefaultItemIsBold) {
    test::EnsureApplication();
    QMenu menu;
    menu.setStyleSheet(PopupMenuStyleSheet({}));
    for (int i = 0; i < 2; ++i) menu.addAction(QStringLiteral("Same words"));
    menu.setDefaultAction(menu.actions()[0]);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = menu.grab().toImage();
    // The same text in a bolder font takes more ink.
    const auto ink = [&](QAction* item) {
        const QRect r = menu.actionGeometry(item);
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) count += qGray(image.pixel(x, y)) > 0x80;
        return count;
    };
    // Integer arithmetic: with 200 light pixels in the plain item, the bold one needs more than
    // 220.
    EXPECT_GT(ink(menu.actions()[0]), ink(menu.actions()[1]) * 11 / 10);
    menu.close();
}

}  // namespace
}  // namespace vt::skin
