// Clicks as an X server delivers them, on a page shown on a private Xvfb: the pointer stays where
// it is between clicks, so no move separates a release from the next press.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "skin_page_fixture.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vt::skin {
namespace {

using Reports = std::vector<std::string>;

TEST(SkinPageOnX11, EveryClickAtOneSpotCounts) {
    if (!vt::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    vt::test::XvfbServer server;
    ASSERT_TRUE(server.Running());
    qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "test_skin_x11";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    Display* input = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(input, nullptr);
    {
        test::PageFixture f;
        const std::string_view check[] = {"Check"};
        f.page->MakeToggleGroup(check, -1);
        f.parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.parent.get()));
        f.parent->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.parent.get()));

        const QPoint at = f.parent->mapToGlobal(QPoint(20, 50));  // over "Check"
        XTestFakeMotionEvent(input, -1, at.x(), at.y(), CurrentTime);
        for (int click = 0; click < 3; ++click) {
            XTestFakeButtonEvent(input, 1, True, CurrentTime);
            XTestFakeButtonEvent(input, 1, False, CurrentTime);
        }
        XFlush(input);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.reports.size() >= 3; }, 5000));
        EXPECT_EQ(f.reports, (Reports{"Check", "Check", "Check"}));
        EXPECT_TRUE(f.page->IsElementChecked("Check"));
    }
    XCloseDisplay(input);
    app.reset();
}

}  // namespace
}  // namespace vt::skin
