/*
 * Feeds ChooseQtPlatform six combinations of the user's choice, Wayland and X11, and compares the
 * platform name it returns: with no choice by the user, both together give xcb and Wayland alone
 * gives wayland.
 */
#include "app/display_platform.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(DisplayPlatform, X11WhereverItIsAvailableAndTheUsersChoiceAlways) {
    struct Case {
        bool userChose, wayland, x11;
        const char* platform;
    } cases[] = {
        {false, true, true, "xcb"}, {false, true, false, "wayland"}, {false, false, true, ""},
        {false, false, false, ""},  {true, true, true, ""},          {true, true, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseQtPlatform(c.userChose, c.wayland, c.x11).toStdString(), c.platform)
            << c.userChose << c.wayland << c.x11;
}

}  // namespace
}  // namespace vt
