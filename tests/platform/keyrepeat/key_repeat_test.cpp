// The keyboard repeat values on a private X server, read back through a connection of our own.

#include <gtest/gtest.h>

#include <memory>

#include "platform/keyrepeat/key_repeat.h"
#include "support/xvfb_server.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vt {
namespace {

// The expected delay is 250 ms times index + 1, so index 2 gives 750. The intervals fit a rate
// rising evenly from 2.5 to 30 per second over speeds 0 to 31: speed 8 gives 2.5 + 8 * 27.5 / 31 =
// 9.6 per second, about 104 ms. Input outside the ranges takes the nearest end, so delay 9 with
// speed 40 gives 1000 and 33.
struct RepeatCase {
    int delayIndex;
    int speed;
    unsigned delayMs;
    unsigned intervalMs;
};

class KeyRepeatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<test::XvfbServer>();
        ASSERT_TRUE(server_->Running());
        probe_ = XOpenDisplay(server_->Display().c_str());
        ASSERT_NE(probe_, nullptr);
        // Taken before a test creates its KeyRepeat, so these are the server's own values that
        // Restore() has to bring back.
        ASSERT_TRUE(XkbGetAutoRepeatRate(probe_, XkbUseCoreKbd, &startDelay_, &startInterval_));
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there may be no connection to
        // close.
        if (probe_) XCloseDisplay(probe_);
    }

    // Asks the server over the second connection, so a value that KeyRepeat merely remembers but
    // never sent would not pass.
    std::pair<unsigned, unsigned> ServerValues() {
        unsigned delay = 0, interval = 0;
        EXPECT_TRUE(XkbGetAutoRepeatRate(probe_, XkbUseCoreKbd, &delay, &interval));
        return {delay, interval};
    }

    std::unique_ptr<test::XvfbServer> server_;
    Display* probe_ = nullptr;
    unsigned startDelay_ = 0, startInterval_ = 0;
};

class KeyRepeatValuesTest : public KeyRepeatTest,
                            public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(KeyRepeatValuesTest, ShowsValuesForTheSessionAndRestoresTheStartValues) {
    const RepeatCase c = GetParam();
    KeyRepeat repeat(server_->Display());
    ASSERT_TRUE(repeat.IsAvailable());
    // The second argument false sets the value for the session only; Restore() below must undo it.
    EXPECT_TRUE(repeat.SetDelay(c.delayIndex, false));
    EXPECT_TRUE(repeat.SetSpeed(c.speed, false));
    EXPECT_EQ(ServerValues(), std::make_pair(c.delayMs, c.intervalMs));
    int delayMs = 0, intervalMs = 0;
    ASSERT_TRUE(repeat.Read(delayMs, intervalMs));
    EXPECT_EQ(delayMs, static_cast<int>(c.delayMs));
    EXPECT_EQ(intervalMs, static_cast<int>(c.intervalMs));

    EXPECT_TRUE(repeat.Restore());
    EXPECT_EQ(ServerValues(), std::make_pair(startDelay_, startInterval_));
}

// Windows' range ends, a middle value, and values outside the ranges.
INSTANTIATE_TEST_SUITE_P(Values, KeyRepeatValuesTest,
                         ::testing::Values(RepeatCase{0, 31, 250, 33}, RepeatCase{3, 0, 1000, 400},
                                           RepeatCase{2, 15, 750, 63}, RepeatCase{1, 8, 500, 104},
                                           RepeatCase{9, 40, 1000, 33},
                                           RepeatCase{-1, -5, 250, 400}));

TEST_F(KeyRepeatTest, RestoreReturnsToTheValuesLastSetPersistently) {
    KeyRepeat repeat(server_->Display());
    ASSERT_TRUE(repeat.SetDelay(0, true));
    ASSERT_TRUE(repeat.SetSpeed(31, true));
    // The session values cover the persistent pair 250/33 on the server but must not replace it as
    // the target of Restore().
    ASSERT_TRUE(repeat.SetDelay(3, false));
    ASSERT_TRUE(repeat.SetSpeed(0, false));
    EXPECT_EQ(ServerValues(), std::make_pair(1000u, 400u));

    EXPECT_TRUE(repeat.Restore());
    EXPECT_EQ(ServerValues(), std::make_pair(250u, 33u));
}

TEST_F(KeyRepeatTest, FailsQuietlyOnceTheServerIsGone) {
    KeyRepeat repeat(server_->Display());
    ASSERT_TRUE(repeat.IsAvailable());
    // Closed while the server still runs, because Xlib by default ends the whole process on an I/O
    // error. The null pointer keeps TearDown from closing it twice.
    XCloseDisplay(probe_);
    probe_ = nullptr;
    server_.reset();

    // The lost connection has to come back as a plain false; an Xlib exit here would take the test
    // program with it.
    EXPECT_FALSE(repeat.SetDelay(2, true));
    EXPECT_FALSE(repeat.Restore());
    EXPECT_FALSE(repeat.IsAvailable());
}

TEST(KeyRepeatWithoutDisplay, DoesNothing) {
    KeyRepeat repeat("unix:9999");
    EXPECT_FALSE(repeat.IsAvailable());
    int delayMs = 0, intervalMs = 0;
    EXPECT_FALSE(repeat.Read(delayMs, intervalMs));
    EXPECT_FALSE(repeat.SetDelay(1, true));
    EXPECT_FALSE(repeat.SetSpeed(31, false));
    EXPECT_FALSE(repeat.Restore());
}

}  // namespace
}  // namespace vt
