/*
 * Checks key names taken from the session's keyboard layout through xkbcommon. The first test asks
 * the layout directly, the second installs it as the platform name source and goes through the
 * general lookups. Both choose the layout with an environment variable, which the fixture removes
 * again together with the installed source.
 */
#include "platform/system/xkb_key_names.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/key_names.h"

namespace vt {
namespace {

class XkbLayout : public ::testing::Test {
  protected:
    void TearDown() override {
        SetPlatformKeyNames({});
        ::unsetenv("XKB_DEFAULT_LAYOUT");
    }

    // xkbcommon takes its default layout from this variable while it builds a keymap, so it has to
    // be set before the call. The result is null when no keymap can be built.
    std::unique_ptr<XkbKeyNames> SessionWithLayout(const char* layout) {
        ::setenv("XKB_DEFAULT_LAYOUT", layout, 1);
        return XkbKeyNames::ForSession();
    }
};

TEST_F(XkbLayout, NamesPrintableLegendsOfTheLayout) {
    const auto us = SessionWithLayout("us");
    if (!us) GTEST_SKIP() << "xkbcommon cannot compile a keymap here";
    EXPECT_EQ(us->KeyName(16, false), "Q");
    EXPECT_EQ(us->KeyName(43, false), "\\");

    const auto fr = SessionWithLayout("fr");
    // Since "us" has compiled by now, a failure here is a real one and no reason to skip.
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->KeyName(16, false), "A");
    EXPECT_EQ(fr->KeyName(30, false), "Q");
    EXPECT_EQ(fr->KeyName(11, false), "À");  // upper-cased legend
    // Keys without a printable legend keep the table's names.
    EXPECT_EQ(fr->KeyName(1, false), "");    // Escape
    EXPECT_EQ(fr->KeyName(57, false), "");   // space
    EXPECT_EQ(fr->KeyName(26, false), "");   // dead circumflex
    EXPECT_EQ(fr->KeyName(55, false), "");   // keypad "*"
    EXPECT_EQ(fr->KeyName(28, true), "");    // keypad Enter
    EXPECT_EQ(fr->KeyName(241, true), "");   // Hanja
    EXPECT_EQ(fr->KeyName(119, false), "");  // no such key
}

TEST_F(XkbLayout, InstalledLayoutNamesEventsAndCodes) {
    ::setenv("XKB_DEFAULT_LAYOUT", "fr", 1);
    if (!InstallSessionKeyNames()) GTEST_SKIP() << "xkbcommon cannot compile a keymap here";
    const KeyName a = KeyNameFromEvent(0x41, 16, 0);
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.keyCode, 0x14);
    EXPECT_EQ(KeyNameFromCode(0x14).name, "A");
    // On the French layout this is the dead circumflex key, which has no printable legend, so the
    // table's name shows.
    EXPECT_EQ(KeyNameFromCode(0x2F).name, "[{");
    EXPECT_EQ(KeyNameFromEvent(0x0D, 28, 1).name, "NPAD Enter");
}

}  // namespace
}  // namespace vt
