#include "app/command_line.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(CommandLine, SwitchesAreWholeCaseSensitiveWordsInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        bool destroy, destroyDelete, hide, demo, beta;
    } cases[] = {
        {{}, false, false, false, false, false},
        {{"Destroy"}, true, false, false, false, false},
        {{"DestroyDelete", "Destroy"}, true, true, false, false, false},
        {{"DestroyDelete"}, false, true, false, false, false},
        {{"destroy", "HIDE", "Destroyx", "/Demo"}, false, false, false, false, false},
        {{"Beta", "Hide", "Demo", "Hide", "other"}, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.destroy, c.destroy);
        EXPECT_EQ(cl.destroyDelete, c.destroyDelete);
        EXPECT_EQ(cl.hide, c.hide);
        EXPECT_EQ(cl.demo, c.demo);
        EXPECT_EQ(cl.beta, c.beta);
    }
}

TEST(CommandLine, DeveloperOptions) {
    const CommandLine one = ParseCommandLine({"--simulate=mousepad", "--trace-hid", "t.txt"});
    EXPECT_TRUE(one.simulateMousePad);
    EXPECT_FALSE(one.simulateKeyboard);
    EXPECT_EQ(one.traceHid, "t.txt");
    const CommandLine both = ParseCommandLine({"--simulate", "--simulate-state", "dir"});
    EXPECT_TRUE(both.simulateKeyboard && both.simulateMousePad);
    EXPECT_EQ(both.simulateState, "dir");
    // An option missing its value is ignored.
    EXPECT_TRUE(ParseCommandLine({"--trace-hid"}).traceHid.empty());
}

}  // namespace
}  // namespace vt
