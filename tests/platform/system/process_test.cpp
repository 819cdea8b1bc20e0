/*
 * Checks waiting for and terminating a process through a ProcessHandle, with real child processes
 * started by QProcess. WaitForProcess() returns true only while the process still runs at the
 * timeout; an ended process and a failed wait both give false. The debug lines tell those two
 * apart, so the fixture routes Qt's messages into a shared list that is emptied before each test.
 */
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>

namespace vt {
namespace {

// Qt takes a plain function as message handler, which cannot carry a pointer to the fixture, so
// the lines live in a static.
QStringList& DebugLines() {
    static QStringList lines;
    return lines;
}

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg) DebugLines() << text;
}

class Process : public ::testing::Test {
  protected:
    void SetUp() override {
        DebugLines().clear();
        // Switches the category's debug output on, without which no line would reach the handler.
        QLoggingCategory::setFilterRules("vt.process.debug=true");
        previous_ = qInstallMessageHandler(Collect);
    }
    void TearDown() override {
        // The handler is global to the process, so the earlier one goes back before the next test.
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules({});
    }

    int argc_ = 1;
    char name_[16] = "test";
    char* argv_[1] = {name_};
    QCoreApplication app_{argc_, argv_};
    QtMessageHandler previous_ = nullptr;
};

TEST_F(Process, WaitTimesOutWhileRunningAndEndsAfterTermination) {
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const ProcessHandle handle(child.processId());
    ASSERT_TRUE(handle.IsValid());

    EXPECT_TRUE(WaitForProcess(handle, 20));
    EXPECT_TRUE(TerminateProcess(handle));
    // The child would sleep for 30 seconds, so an end within 10 comes from TerminateProcess() and
    // not from the child itself.
    EXPECT_FALSE(WaitForProcess(handle, 10000));
    EXPECT_EQ(DebugLines(), (QStringList{"RynWindow_IsProcessExist---return WAIT_TIMEOUT",
                                         "RynWindow_IsProcessExist---return WAIT_OBJECT_0"}));
    ASSERT_TRUE(child.waitForFinished());
    // Qt reports a process ended by a signal as a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Once collected, the process stays ended for its handle and is never signalled again.
    EXPECT_FALSE(WaitForProcess(handle, 0));
    EXPECT_FALSE(TerminateProcess(handle));
}

TEST_F(Process, ProcessThatEndsByItself) {
    QProcess child;
    child.start(QStringLiteral("true"), {});
    ASSERT_TRUE(child.waitForStarted());
    const ProcessHandle handle(child.processId());
    EXPECT_FALSE(WaitForProcess(handle, 10000));
    // QProcess can still collect the child and its exit code, so waiting on the handle must not
    // use up the exit status.
    EXPECT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitCode(), 0);
}

TEST_F(Process, NoProcessMakesTheWaitFail) {
    const ProcessHandle none(0);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(WaitForProcess(none, 10));
    EXPECT_FALSE(TerminateProcess(none));
    // The calls above leave two lines in all. Of the second only its presence is checked, not its
    // wording.
    ASSERT_EQ(DebugLines().size(), 2);
    EXPECT_EQ(DebugLines()[0], "RynWindow_IsProcessExist---return WAIT_FAIL");
    EXPECT_FALSE(DebugLines()[1].isEmpty());
}

}  // namespace
}  // namespace vt
