/*
 * Checks a wait that keeps handling Qt events until its time is up or the application quits, and a
 * helper that restarts timers. The fixture supplies the application object whose event loop both
 * depend on.
 */
#include "platform/system/message_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace vt {
namespace {

class MessagePump : public ::testing::Test {
  protected:
    int argc_ = 1;
    char name_[16] = "test";
    // Declared before app_ because members are initialised in order and the application keeps
    // referring to these arguments.
    char* argv_[1] = {name_};
    QCoreApplication app_{argc_, argv_};
};

TEST_F(MessagePump, RunsEventsUntilTheDeadline) {
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    PumpMessages(20);
    EXPECT_TRUE(posted);
}

TEST_F(MessagePump, EndsWhenTheApplicationQuits) {
    constexpr int kLongWait = 60000;
    qint64 waited = -1;
    // The pump runs inside exec(), so the quit timer fires within the nested wait and has to end
    // both. waited stays -1 if the pump never returned.
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        PumpMessages(kLongWait);
        waited = clock.elapsed();
    });
    QTimer::singleShot(10, &QCoreApplication::quit);
    QCoreApplication::exec();
    ASSERT_GE(waited, 0);
    EXPECT_LT(waited, kLongWait);
}

TEST_F(MessagePump, RestartTimerTouchesRunningTimersUnlessForced) {
    QTimer running, stopped, forced;
    running.start(1000);
    stopped.setInterval(1000);
    forced.setSingleShot(true);
    forced.setInterval(1);
    bool fired = false;
    QObject::connect(&forced, &QTimer::timeout, [&] { fired = true; });

    // A running timer restarts, a stopped one stays stopped unless forced, and a null timer is
    // ignored.
    RestartTimer(&running, false);
    RestartTimer(&stopped, false);
    RestartTimer(&forced, true);
    RestartTimer(nullptr, true);
    EXPECT_TRUE(running.isActive());
    EXPECT_FALSE(stopped.isActive());
    EXPECT_TRUE(forced.isActive());
    // Allows about a second in steps of 10 ms for a timer of 1 ms, and stops as soon as it has
    // fired.
    for (int i = 0; i < 100 && !fired; ++i) PumpMessages(10);
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace vt
