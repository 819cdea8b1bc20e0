// What vtctl reports and how: the JSON form of every report, key assignments read back in the
// words that assign them, games bound to profiles, missing files named as such, and the bash
// completion. Real processes on simulated devices whose memory and settings stay in a folder of
// the test.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "macros/exchange_file.h"
#include "macros/macro_test_util.h"
#include "platform/atomic_file.h"
#include "support/process_run.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

using Result = test::ProcessResult;

// Runs vtctl as a separate process for every command and compares its exit status, standard output
// and standard error with what a user should see. SetUp copies the tool into a private folder and
// fills sim_ with the global options; Sim puts those in front of a command, Vtctl supplies the
// tool's path, and Run starts the process with the test's folder. No process outlives its command,
// so whatever a later command reports has to come from files an earlier one left under dir_. The
// order of commands within a test therefore matters.
class VtctlOutputTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }
    void SetUp() override {
        prog_ = test::MakePrivateProgramFolder(dir_.path(), {VT_TOOL_BINARY});
        // Both options are needed: the state folder carries the simulated devices' memory and
        // settings from one process to the next, so a read can find what an earlier command set.
        sim_ = {"--simulate", "--simulate-state",
                QString::fromStdString((dir_ / "state").string())};
    }

    Result Run(const QString& program, const QStringList& args) {
        return test::RunProcess(program, args, dir_.path());
    }
    Result Vtctl(const QStringList& args) { return Run(Tool(), args); }
    // On the simulated devices of this test.
    Result Sim(const QStringList& args) { return Vtctl(sim_ + args); }
    QString Tool() const { return QString::fromStdString((prog_ / "vtctl").string()); }
    // Each call overwrites in.mcr, which is fine because the import has ended before the function
    // returns. A failed ASSERT here leaves only this helper; the calling test goes on and fails at
    // a later check. Use a new name per call, as a repeated one is stored under a changed name
    // such as Fire#1.
    void ImportMacro(std::u16string_view name) {
        const auto file =
            macros::EncodeExchangeFile(macros::samples::MacroRecord(name, {0x2001, 0x6001}));
        ASSERT_TRUE(WriteFileAtomic(dir_ / "in.mcr", std::span<const std::uint8_t>(file)));
        ASSERT_EQ(Sim({"macro", "import", "in.mcr"}).status, 0);
    }

    test::TempDir dir_;
    fs::path prog_;
    QStringList sim_;
};

TEST_F(VtctlOutputTest, EveryReportHasAJsonForm) {
    ImportMacro(u"Fire");
    const struct {
        QStringList args;
        const char* key;   // a member of the object
        QJsonValue value;  // its value, or undefined when only its presence counts
    } cases[] = {
        {{"profile", "keyboard", "--json"}, "activeProfile", 1},
        {{"lighting", "mousepad", "--color", "00FF80", "--json"}, "colour", "00FF80"},
        {{"key", "keyboard", "--json"}, "keys", QJsonValue::Undefined},
        {{"bind", "mousepad", "--json"}, "bindings", QJsonValue::Undefined},
        {{"macro", "list", "--json"}, "macros", QJsonArray{"Fire"}},
        {{"list", "--json"}, "devices", QJsonValue::Undefined},
        {{"doctor", "--json"}, "checks", QJsonValue::Undefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result result = Sim(c.args);
        // The doctor's status depends on the machine the test runs on, since it also reports
        // problems through it; its JSON must be well formed either way.
        EXPECT_TRUE(result.status == 0 || c.args.front() == "doctor") << result.err;
        QJsonParseError error{};
        const QJsonDocument json =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
        // Parsing the whole output also proves that nothing but the JSON document went to standard
        // output.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
        ASSERT_TRUE(json.object().contains(c.key)) << result.out;
        // An undefined value marks reports whose content is too long or varies; for these the
        // check ends at the member's presence.
        if (!c.value.isUndefined()) {
            EXPECT_EQ(json[c.key], c.value) << result.out;
        }
    }
    EXPECT_EQ(Vtctl({"--version"}).out, "vtctl " VT_VERSION "\n");
}

TEST_F(VtctlOutputTest, KeysReadBackInTheWordsThatAssignThem) {
    // The macro has to be in the library before key 5 is assigned, because MacroSelect is refused
    // for a macro that is not stored.
    ImportMacro(u"Rapid fire");
    const QStringList assignments[] = {
        {"PlayPause"},
        {"HotKey", "Ctrl+Shift+F5"},
        {"MouseBtnRepeat", "right", "20", "0"},
        {"KeyboardRepeat", "F5", "30", "2"},
        {"MacroSelect", "Rapid fire", "until-released"},
    };
    std::string expected;
    // Keys count from 1 and the array from 0: key 2 takes assignments[1], which adds "key 2:
    // HotKey Ctrl+Shift+F5" to the expected text.
    for (int key = 1; key <= 5; ++key) {
        const QStringList& words = assignments[key - 1];
        const Result set = Sim(QStringList{"key", "keyboard", QString::number(key)} + words);
        ASSERT_EQ(set.status, 0) << set.err;
        expected += "key " + std::to_string(key) + ": " + words.join(' ').toStdString() + "\n";
    }
    // Read by a new process: from the keyboard's profile files.
    EXPECT_EQ(Sim({"key", "keyboard"}).out, expected);
    EXPECT_EQ(Sim({"key", "keyboard", "2"}).out, "key 2: HotKey Ctrl+Shift+F5\n");
    const QJsonObject json =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(Sim({"key", "keyboard", "5", "--json"}).out))
            .object();
    // The array holds just the key that was asked for, so key 5 is found at index 0, not 4.
    EXPECT_EQ(json["keys"][0]["function"], "MacroSelect");
    // In the text form "Rapid fire until-released" does not show where the name ends; the JSON
    // form keeps the name and the mode as separate elements.
    EXPECT_EQ(json["keys"][0]["args"], QJsonValue(QJsonArray{"Rapid fire", "until-released"}));
    // Keys run from 1 to 5, and a number outside that range is a usage error (2), not a failed
    // operation (1).
    EXPECT_EQ(Sim({"key", "keyboard", "6"}).status, 2);
}

TEST_F(VtctlOutputTest, AGameIsBoundToAProfile) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool looks for it.
    std::ofstream(dir_ / "game.exe") << "MZ";
    // The tool is given the relative name but must report the full path.
    const std::string game = (dir_ / "game.exe").string();
    const Result bound = Sim({"bind", "keyboard", "2", "game.exe"});
    ASSERT_EQ(bound.status, 0) << bound.err;
    EXPECT_EQ(bound.out, "2 " + game + "\n");
    // Kept in the profile files: read by a new process.
    EXPECT_EQ(Sim({"bind", "keyboard"}).out, "1 -\n2 " + game + "\n3 -\n4 -\n5 -\n");
    // Bindings belong to one device: the keyboard's profile 2 is bound while the mouse pad's stays
    // empty.
    EXPECT_EQ(Sim({"bind", "mousepad", "2"}).out, "2 -\n");

    // Status 1 is for a well-formed command whose file cannot be used, 2 for a command line that
    // is itself wrong.
    const struct {
        QStringList args;
        int status;
        const char* error;
    } refused[] = {
        {{"bind", "keyboard", "2", "missing.exe"}, 1, "missing.exe: no such file"},
        {{"bind", "keyboard", "2", "."}, 1, "not a program file"},
        {{"bind", "keyboard", "6", "game.exe"}, 2, "1 to 5"},
        {{"bind", "keyboard", "--clear"}, 2, "usage: bind"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result result = Sim(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    // None of the refused commands may have altered the earlier binding.
    EXPECT_EQ(Sim({"bind", "keyboard", "2"}).out, "2 " + game + "\n");
    EXPECT_EQ(Sim({"bind", "keyboard", "2", "--clear"}).out, "2 -\n");
    EXPECT_EQ(Sim({"bind", "keyboard", "2"}).out, "2 -\n");
}

TEST_F(VtctlOutputTest, AMissingFileIsNamedAsSuch) {
    // This file exists but has the wrong content, which must give a different message from a
    // missing one.
    std::ofstream(dir_ / "notes.txt") << "not a macro";
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"macro", "import", "missing.macro"}, "missing.macro: no such file"},
        {{"macro", "import", "notes.txt"}, "notes.txt: not a macro file"},
        {{"import", "keyboard", "1", "missing.HVK205"}, "missing.HVK205: no such file"},
        {{"import", "keyboard", "1", "notes.txt"}, "notes.txt: not a profile file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result result = Sim(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

// The completion script with the two helpers of the bash-completion package it uses reduced to
// what it needs from them: the words, and a mark where file names would be offered.
TEST_F(VtctlOutputTest, CompletionKnowsTheDevicesAndTheMacros) {
    ImportMacro(u"Fire");
    ImportMacro(u"Rapid fire");
    const auto complete = [&](const QStringList& line) {
        QStringList words = {Tool()};
        words += line;
        QString quoted;
        // Single quotes keep spaces and empty words intact: for the line "key", "" the array has
        // three elements, so COMP_CWORD is 2 and points at the empty word. A word containing a
        // single quote would break the script.
        for (const QString& word : words) quoted += " '" + word + "'";
        const QString script =
            "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD;"
            " cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }\n"
            "_filedir() { COMPREPLY=('<files>'); }\n"
            "source '" VT_COMPLETION_SCRIPT
            "'\n"
            "COMP_WORDS=(" +
            quoted +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
            "_vtctl; ((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        // The status is ignored because the arithmetic test makes the script end with 1 when
        // nothing is offered. That test also keeps printf from printing an empty line, which would
        // be read as one empty candidate.
        std::istringstream lines(Run("bash", {"-c", script}).out);
        std::vector<std::string> offered;
        for (std::string word; std::getline(lines, word);) offered.push_back(word);
        // Sorting makes the comparison independent of the order of the candidates, so the expected
        // lists below must be written in sorted order.
        std::sort(offered.begin(), offered.end());
        return offered;
    };
    using Words = std::vector<std::string>;
    // The mouse pad has no lighting modes, so "--m" offers nothing there. Names with a space are
    // expected with a backslash, so that the shell takes them as one word. The macro cases carry
    // sim_ because the names are in this test's simulated library.
    const struct {
        QStringList line;
        Words offered;
    } cases[] = {
        {{"lighting", "mousepad", "--effect", "f"}, {"fluid"}},
        {{"lighting", "keyboard", "--effect", "r"}, {"radar", "reactive", "ripple"}},
        {{"lighting", "mousepad", "--m"}, {}},
        {{"lighting", "keyboard", "--co"}, {"--color", "--colour"}},
        {{"key", ""}, {"keyboard"}},
        {{"b"}, {"bind"}},
        {sim_ + QStringList{"key", "keyboard", "1", "MacroSelect", ""}, {"Fire", "Rapid\\ fire"}},
        {sim_ + QStringList{"macro", "export", "R"}, {"Rapid\\ fire"}},
        {sim_ + QStringList{"macro", "export", "Fire", ""}, {"<files>"}},
        {{"watch", "--j"}, {"--json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.join(' ').toStdString());
        // The lists must match exactly, so a surplus candidate fails as well as a missing one.
        EXPECT_EQ(complete(c.line), c.offered);
    }
}

}  // namespace
}  // namespace vt
