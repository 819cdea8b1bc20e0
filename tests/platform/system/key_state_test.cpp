/*
 * Checks which mouse buttons and keys are reported as held, against a private Xvfb server. The
 * fixture starts the server, points DISPLAY at it and opens a connection of its own, through which
 * the tests send fake input. IsKeyDown() gets no display argument and finds the server through the
 * environment, so DISPLAY must be set before the checks that expect a key down.
 */
#include "platform/system/key_state.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <utility>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vt {
namespace {

// A private X server, driven through the test extension as if by real devices.
class KeyState : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        // The tests expect held keys later in the same process, so this call without a display
        // must not settle the answer for good.
        EXPECT_FALSE(IsKeyDown(kVkLButton));  // no display: nothing is down

        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        // With -displayfd the server picks a free display number itself and writes it to the given
        // descriptor, here standard output, once it is ready.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        // The number may arrive in pieces and is complete only with its newline. The loop gives up
        // after 10 seconds without output or when the server ends.
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.contains('\n')) GTEST_SKIP() << "Xvfb did not start";
        const QByteArray name = ":" + number.trimmed();
        ::setenv("DISPLAY", name.constData(), 1);
        display_ = XOpenDisplay(name.constData());
        ASSERT_NE(display_, nullptr);
    }

    void TearDown() override {
        // Comes before the kill, since closing a connection to a dead server would end the test
        // program through Xlib's I/O error handling.
        if (display_) XCloseDisplay(display_);
        server_.kill();
        server_.waitForFinished();
    }

    void Button(unsigned physical, bool down) {
        XTestFakeButtonEvent(display_, physical, down, CurrentTime);
        // Waits until the server has handled the event, so that a query made next already sees the
        // new state.
        XSync(display_, False);
    }

    QProcess server_;
    Display* display_ = nullptr;
};

TEST_F(KeyState, ButtonsFollowThePointerMappingAndKeysAreSeen) {
    Button(1, true);
    EXPECT_TRUE(IsKeyDown(kVkLButton));
    EXPECT_FALSE(IsKeyDown(kVkRButton));
    Button(1, false);
    EXPECT_FALSE(IsKeyDown(kVkLButton));

    // Left-handed: the physical right button is the primary one.
    unsigned char map[256];
    // Entry 0 of the map belongs to physical button 1, and the return value is the number of
    // buttons.
    const int buttons = XGetPointerMapping(display_, map, sizeof map);
    ASSERT_GE(buttons, 3);
    std::swap(map[0], map[2]);
    // The server refuses a new mapping while an affected button is held, so button 1 had to be
    // released before this.
    ASSERT_EQ(XSetPointerMapping(display_, map, buttons), MappingSuccess);
    XSync(display_, False);
    // The swapped map turns physical button 3 into logical button 1, which is the one that counts
    // as left.
    Button(3, true);
    EXPECT_TRUE(IsKeyDown(kVkLButton));
    EXPECT_FALSE(IsKeyDown(kVkRButton));
    Button(3, false);

    // The right-hand key is used to show that kVkControl does not stand for the left one alone.
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_R);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(IsKeyDown(kVkControl));
    EXPECT_FALSE(IsKeyDown(kVkShift));
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XSync(display_, False);
    EXPECT_FALSE(IsKeyDown(kVkControl));
}

}  // namespace
}  // namespace vt
