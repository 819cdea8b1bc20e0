/*
 * Checks two text helpers against tables of inputs and expected texts.
 */
#include "platform/display_text.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(DisplayText, VersionText) {
    // The high byte loses a leading zero, the low byte keeps both hex digits: 0x0A0B gives A.0B.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0105, "1.05"},  {0x1234, "12.34"}, {0x0000, "0.00"}, {0x0FFF, "F.FF"},
        {0x1000, "10.00"}, {0xABCD, "AB.CD"}, {0x0A0B, "A.0B"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(VersionText(version), text);
}

TEST(DisplayText, MenuCaption) {
    // A lone dash gets an & added; otherwise each & is doubled.
    const std::pair<const char*, const char*> cases[] = {
        {"-", "-&"},    {"--", "--"}, {"-&", "-&&"},    {"A&B", "A&&B"},
        {"&&", "&&&&"}, {"", ""},     {"Fn Ü", "Fn Ü"},
    };
    for (const auto& [text, caption] : cases) EXPECT_EQ(MenuCaption(text), caption);
}

}  // namespace
}  // namespace vt
