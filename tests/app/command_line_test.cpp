#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>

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

TEST(CommandLine, SimulatedFaultsReachTheChosenDevices) {
    const CommandLine cl =
        ParseCommandLine({"--simulate",
                          "--simulate-faults=keyboard:unplug-after=40,keyboard:reject-writes,"
                          "mousepad:churn=500,mousepad:stall-feature=7"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.simulateFaults.keyboard.faults.unplugAfterTransfers, 40);
    EXPECT_TRUE(cl.simulateFaults.keyboard.faults.rejectWrites);
    EXPECT_EQ(cl.simulateFaults.keyboard.churnMs, 0);
    EXPECT_EQ(cl.simulateFaults.mousePad.churnMs, 500);
    EXPECT_EQ(cl.simulateFaults.mousePad.faults.stallFeatureRead, 7);
    EXPECT_FALSE(cl.simulateFaults.mousePad.faults.rejectWrites);
}

TEST(CommandLine, UnusableFaultListsAreErrors) {
    for (const char* list :
         {"keyboard", "mouse:wrong-echo", "keyboard:melt", "keyboard:churn=5",
          "keyboard:churn=", "keyboard:unplug-after=-1", "keyboard:unplug-after=12x",
          "keyboard:wrong-echo=1", "keyboard:stall-feature=256", "mousepad:wrong-echo"}) {
        const CommandLine cl =
            ParseCommandLine({"--simulate=keyboard", std::string("--simulate-faults=") + list});
        EXPECT_NE(cl.error, "") << list;
    }
}

TEST(CommandLine, TheProgramExplainsItsOptionsAndRefusesBadOnes) {
    QProcess help;
    help.start(VT_PROGRAM_BINARY, {"--help"});
    ASSERT_TRUE(help.waitForFinished());
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--simulate-faults=LIST"));

    QProcess bad;
    bad.start(VT_PROGRAM_BINARY, {"--simulate", "--simulate-faults=keyboard:melt"});
    ASSERT_TRUE(bad.waitForFinished());
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown fault 'melt'"));
}

}  // namespace
}  // namespace vt
