/*
 * Checks how the words of the command line become settings and how the built program reacts to
 * them at its start. Most tests hand a list of words to ParseCommandLine and compare the fields of
 * the CommandLine it returns, often from a table with one row per case. A mistake comes back as
 * text in its error field, and an empty text means none. Other tests run the program itself as a
 * child process, because exit status and output can only be seen there: 0 with text on standard
 * output, or 2 with the message on standard error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace vt {
namespace {

// DestroyDelete does not imply Destroy, although it begins with it. The row of near misses sets
// nothing, and the last row shows that a repeated or unknown plain word does no harm.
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

// Covers both ways to give a value, after an equals sign and as the next word. Plain --simulate
// chooses both devices, while a name after it chooses that one alone.
TEST(CommandLine, DeveloperOptions) {
    const CommandLine one = ParseCommandLine({"--simulate=mousepad", "--trace-hid", "t.txt"});
    EXPECT_TRUE(one.simulateMousePad);
    EXPECT_FALSE(one.simulateKeyboard);
    EXPECT_EQ(one.traceHid, "t.txt");
    const CommandLine both = ParseCommandLine({"--simulate", "--simulate-state", "dir"});
    EXPECT_TRUE(both.simulateKeyboard && both.simulateMousePad);
    EXPECT_EQ(both.simulateState, "dir");
    // An option missing its value is a mistake, not a word to ignore.
    EXPECT_TRUE(ParseCommandLine({"--trace-hid"}).traceHid.empty());
    EXPECT_EQ(ParseCommandLine({"--trace-hid"}).error, "--trace-hid needs a value");
}

// Port 0 in the result means that no usable port was given. A bad port still leaves the server
// switched on, so callers have to look at the error; 99999999999 does not fit 32 bits and must be
// refused, not wrapped into range.
TEST(CommandLine, LightingControlServerForOneRun) {
    struct Case {
        const char* word;
        bool on;
        int port;
        std::string error;
    };
    const Case cases[] = {
        {"--sdk-server", true, 0, ""},
        {"--sdk-server=7000", true, 7000, ""},
        {"--sdk-server=65535", true, 65535, ""},
        {"--sdk-server=0", true, 0, "--sdk-server= takes a port from 1 to 65535"},
        {"--sdk-server=65536", true, 0, "--sdk-server= takes a port from 1 to 65535"},
        {"--sdk-server=99999999999", true, 0, "--sdk-server= takes a port from 1 to 65535"},
        {"--sdk-server=", true, 0, "--sdk-server= takes a port from 1 to 65535"},
        {"--sdk-server=-1", true, 0, "--sdk-server= takes a port from 1 to 65535"},
        {"--sdk-serverx", false, 0, "unknown option --sdk-serverx"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine({c.word});
        EXPECT_EQ(cl.sdkServer, c.on) << c.word;
        EXPECT_EQ(cl.sdkServerPort, c.port) << c.word;
        EXPECT_EQ(cl.error, c.error) << c.word;
    }
    EXPECT_FALSE(ParseCommandLine({}).sdkServer);
}

// Only words with two dashes can be unknown options, and they must match in case and in full:
// --reverse passes as one of Qt's, --reverse=1 does not.
TEST(CommandLine, UnknownDoubleDashOptionsAreErrorsOtherWordsAreNot) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" for none
    } cases[] = {
        {{"--simulat"}, "unknown option --simulat"},
        {{"Hide", "--Simulate"}, "unknown option --Simulate"},
        {{"--simulate=both"}, "unknown option --simulate=both"},
        {{"--reverse=1"}, "unknown option --reverse=1"},
        {{"--"}, "unknown option --"},
        {{"--simulate-state"}, "--simulate-state needs a value"},
        // Installer words, single-dash words and Qt's own options (also given with two dashes,
        // their value left alone) are not the program's to refuse.
        {{"/S", "-silent", "install", "-platform", "xcb"}, ""},
        {{"--platform", "offscreen", "--style=fusion", "--reverse", "--display", ":1"}, ""},
        {{"--version", "-h"}, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.error, c.error) << c.args.front();
    }
    // The value of a Qt option is its own, whatever it says.
    EXPECT_FALSE(ParseCommandLine({"--platform", "Hide"}).hide);
}

TEST(CommandLine, VersionHelpAndMistakesEndTheProgramAtOnce) {
    struct Case {
        QStringList args;
        int status;
        const char* out;  // on standard output for status 0, else on standard error
    } cases[] = {
        {{"--version"}, 0, "VarkossTallyhall " VT_VERSION "\n"},
        {{"-h"}, 0, "--simulate-faults=LIST"},
        {{"--simulat"}, 2, "unknown option --simulat"},
        {{"Hide", "--verison"}, 2, "unknown option --verison"},
    };
    for (const Case& c : cases) {
        QProcess program;
        program.start(VT_PROGRAM_BINARY, c.args);
        // Before it could start an instance that never ends: bounded, then killed.
        const bool ended = program.waitForFinished(30000);
        // Killed before the assertion, which leaves the test at once and would skip it.
        if (!ended) program.kill();
        ASSERT_TRUE(ended) << c.args.join(' ').toStdString();
        EXPECT_EQ(program.exitCode(), c.status) << c.args.join(' ').toStdString();
        // Reads only the stream that the status calls for, so a message on the wrong one fails the
        // test.
        const QByteArray text =
            c.status == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        EXPECT_TRUE(text.contains(c.out)) << text.toStdString();
    }
}

// The list is split at commas into device:fault entries, some with a value. The checks on the
// other device's fields make sure that an entry stays with the device it names.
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

// Each list breaks a rule of its own, among them a missing fault, an unknown device, an empty or
// negative number, trailing letters, a value where none belongs and 256, one more than a byte
// holds. The last names the mouse pad in a run that simulates only the keyboard.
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

    // Repeats one bad list through the real program, to show that the parser's error ends it with
    // status 2 before it starts to run.
    QProcess bad;
    bad.start(VT_PROGRAM_BINARY, {"--simulate", "--simulate-faults=keyboard:melt"});
    ASSERT_TRUE(bad.waitForFinished());
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown fault 'melt'"));
}

}  // namespace
}  // namespace vt
