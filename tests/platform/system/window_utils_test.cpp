/*
 * Checks that a window is shown, or restored when minimised, and that a null widget is refused.
 */
#include "platform/system/window_utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace vt {
namespace {

TEST(WindowUtils, BringWindowToFrontShowsAndRestores) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    EXPECT_FALSE(BringWindowToFront(nullptr));

    QWidget hidden;
    EXPECT_TRUE(BringWindowToFront(&hidden));
    EXPECT_TRUE(hidden.isVisible());

    QWidget minimised;
    // Starts out minimised, so that the checks below can tell restoring from merely showing.
    minimised.showMinimized();
    QWidget child(&minimised);
    EXPECT_TRUE(BringWindowToFront(&child));  // acts on the child's window
    EXPECT_FALSE(minimised.isMinimized());
    EXPECT_TRUE(minimised.isVisible());
}

}  // namespace
}  // namespace vt
