// The keyboard grab on a private X server, with keys typed through XTest.

#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <vector>

#include "platform/key_capture/key_capture.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vt {
namespace {

// Runs a private X server with two connections to it: client_ owns the window and types the keys,
// capture_ grabs the keyboard and appends what it receives to keys_. A key therefore ends up
// either in keys_ or in the window's event queue, and the tests compare the two.
class KeyCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<test::XvfbServer>();
        ASSERT_TRUE(server_->Running());
        client_ = XOpenDisplay(server_->Display().c_str());
        ASSERT_NE(client_, nullptr);
        window_ = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(client_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(client_, window_);
        XEvent event;
        // Setting the focus on a window that is not yet viewable is an X error, so the map must be
        // confirmed first.
        do XWindowEvent(client_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        // Without a grab, typed keys go to this window.
        XSetInputFocus(client_, window_, RevertToParent, CurrentTime);
        // Makes sure the server has handled the focus request before the second connection starts
        // working.
        XSync(client_, False);
        capture_ = std::make_unique<KeyCapture>(
            [this](const CapturedKey& key) { keys_.push_back(key); }, server_->Display());
    }
    void TearDown() override {
        // Both connections are closed while the server still runs. TearDown also runs after a
        // skipped SetUp, when client_ is still null.
        capture_.reset();
        if (client_) XCloseDisplay(client_);
    }

    void Send(KeySym sym, bool press) {
        const KeyCode code = XKeysymToKeycode(client_, sym);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(client_, code, press ? True : False, CurrentTime);
        // Waits until the server has processed the key, so that it cannot overtake a later step
        // made on the other connection.
        XSync(client_, False);
    }
    void Tap(KeySym sym) {
        Send(sym, true);
        Send(sym, false);
    }
    // Pumps until `count` keys have come or a second has passed.
    void WaitFor(std::size_t count) {
        // Twenty rounds of at most 50 ms each. Poll returns early when data comes, and Pump is
        // called after a timeout as well.
        for (int i = 0; i < 20 && keys_.size() < count; ++i) {
            pollfd fd{capture_->FileDescriptor(), POLLIN, 0};
            poll(&fd, 1, 50);
            capture_->Pump();
        }
    }
    // Key events the window's own client received.
    int WindowKeyEvents() {
        // Brings pending events into the local queue; the check below looks there and does not
        // block.
        XSync(client_, False);
        int count = 0;
        XEvent event;
        while (XCheckWindowEvent(client_, window_, KeyPressMask | KeyReleaseMask, &event)) ++count;
        return count;
    }

    std::unique_ptr<test::XvfbServer> server_;
    Display* client_ = nullptr;
    Window window_ = 0;
    std::unique_ptr<KeyCapture> capture_;
    std::vector<CapturedKey> keys_;
};

TEST_F(KeyCaptureTest, DeliversKeysInOurNumberingAndKeepsThemFromTheWindow) {
    ASSERT_TRUE(capture_->Start(window_));
    EXPECT_TRUE(capture_->Active());
    struct Case {
        KeySym sym;
        std::uint16_t keyCode;
        bool extended;
    };
    // The codes are USB HID keyboard usages, for example 0x04 for A, not X keycodes. The extended
    // flag is expected for the right Control, the arrow and the keypad Enter.
    const Case cases[] = {{XK_a, 0x04, false},
                          {XK_Control_R, 0xE4, true},
                          {XK_Up, 0x52, true},
                          {XK_KP_Enter, 0x58, true}};
    for (const Case& c : cases) Tap(c.sym);
    WaitFor(2 * std::size(cases));
    ASSERT_EQ(keys_.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each tap gives two entries, so row 1 is found at 2 (press) and 3 (release).
        const CapturedKey& press = keys_[2 * i];
        const CapturedKey& release = keys_[2 * i + 1];
        EXPECT_TRUE(press.press) << i;
        EXPECT_FALSE(release.press) << i;
        EXPECT_EQ(press.keyCode, cases[i].keyCode) << i;
        EXPECT_EQ(release.keyCode, cases[i].keyCode) << i;
        EXPECT_EQ(press.extended, cases[i].extended) << i;
        EXPECT_FALSE(press.autoRepeat) << i;
        EXPECT_LE(press.time, release.time) << i;
    }
    EXPECT_EQ(WindowKeyEvents(), 0);
}

// A held key repeats as presses without releases in between (the server's own auto-repeat).
TEST_F(KeyCaptureTest, MarksTheServersRepeatsOfAHeldKey) {
    ASSERT_TRUE(capture_->Start(window_));
    Send(XK_b, true);
    // The server waits a while before it starts repeating, so this allows up to five seconds for
    // the first press and two repeats.
    for (int i = 0; i < 5 && keys_.size() < 3; ++i) WaitFor(3);
    Send(XK_b, false);
    Send(XK_b, true);
    Send(XK_b, false);
    // The target is worked out once, before the call: whatever has come so far plus the release,
    // press and release just sent.
    WaitFor(keys_.size() + 3);
    ASSERT_GE(keys_.size(), 5u);
    EXPECT_TRUE(keys_[0].press);
    EXPECT_FALSE(keys_[0].autoRepeat);
    // Index of the first release, counted from the back because the number of repeats varies. With
    // press, repeat, repeat, release, press, release it is 6 - 3 = 3, and entries 1 and 2 must be
    // repeats.
    const std::size_t end = keys_.size() - 3;
    for (std::size_t i = 1; i < end; ++i) EXPECT_TRUE(keys_[i].press && keys_[i].autoRepeat) << i;
    EXPECT_FALSE(keys_[end].press);
    EXPECT_TRUE(keys_[end + 1].press);
    EXPECT_FALSE(keys_[end + 1].autoRepeat);
}

TEST_F(KeyCaptureTest, StopReleasesTheKeyboardAndCanBeRepeated) {
    ASSERT_TRUE(capture_->Start(window_));
    capture_->Stop();
    capture_->Stop();
    EXPECT_FALSE(capture_->Active());
    Tap(XK_c);
    // No key is expected, so this waits out the full second to catch one that arrives late.
    WaitFor(1);
    EXPECT_TRUE(keys_.empty());
    EXPECT_EQ(WindowKeyEvents(), 2);
    // Started again, it takes the keys again.
    ASSERT_TRUE(capture_->Start(window_));
    Tap(XK_c);
    WaitFor(2);
    EXPECT_EQ(keys_.size(), 2u);
}

TEST_F(KeyCaptureTest, ReportsAGrabItCannotHave) {
    // A second client on the same server. Only one client can hold the keyboard grab, so the
    // fixture's own Start must fail while this one is active.
    KeyCapture other([](const CapturedKey&) {}, server_->Display());
    ASSERT_TRUE(other.Start(window_));
    EXPECT_FALSE(capture_->Start(window_));
    EXPECT_FALSE(capture_->Active());
    EXPECT_FALSE(capture_->Start(0));
    other.Stop();
    // The earlier failures must leave the object able to start once the keyboard is free.
    EXPECT_TRUE(capture_->Start(window_));

    // With no display to connect to, the object can still be built. Start then fails, the
    // descriptor is -1, and Pump has to return without touching a connection.
    KeyCapture noDisplay([](const CapturedKey&) {}, ":99999");
    EXPECT_FALSE(noDisplay.Start(window_));
    EXPECT_EQ(noDisplay.FileDescriptor(), -1);
    noDisplay.Pump();
}

}  // namespace
}  // namespace vt
