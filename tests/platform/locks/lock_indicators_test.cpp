// The lock states on a private X server, switched by key presses sent through XTest.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/locks/lock_indicators.h"
#include "support/xvfb_server.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vt {
namespace {

class LockIndicatorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<test::XvfbServer>();
        ASSERT_TRUE(server_->Running());
        keys_ = XOpenDisplay(server_->Display().c_str());
        ASSERT_NE(keys_, nullptr);
    }
    void TearDown() override {
        if (keys_) XCloseDisplay(keys_);
    }

    // A press and release of the key, as the user's keyboard would send them.
    void Tap(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(keys_, sym);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(keys_, code, True, CurrentTime);
        XTestFakeKeyEvent(keys_, code, False, CurrentTime);
        XSync(keys_, False);
    }

    std::unique_ptr<test::XvfbServer> server_;
    Display* keys_ = nullptr;
};

// Num and Caps Lock are switched by their keys. The usual keymaps bind Scroll Lock to no
// modifier, so its key lights nothing; its indicator is set the way "xset led" does it.
TEST_F(LockIndicatorsTest, EachLockTurnsItsOwnStateOnAndOff) {
    LockIndicators locks(server_->Display());
    ASSERT_TRUE(locks.IsAvailable());
    const auto tap = [this](KeySym sym) { return [this, sym](bool) { Tap(sym); }; };
    const auto setScroll = [this](bool on) {
        ASSERT_TRUE(XkbSetNamedIndicator(keys_, XInternAtom(keys_, "Scroll Lock", False), True,
                                         on ? True : False, False, nullptr));
        XSync(keys_, False);
    };
    const std::pair<std::function<void(bool)>, LockKey> cases[] = {
        {tap(XK_Num_Lock), LockKey::Num},
        {tap(XK_Caps_Lock), LockKey::Caps},
        {setScroll, LockKey::Scroll}};
    const LockKey all[] = {LockKey::Num, LockKey::Caps, LockKey::Scroll};
    for (const auto& [set, lock] : cases) {
        set(true);
        for (LockKey other : all)
            EXPECT_EQ(locks.IsOn(other), other == lock) << static_cast<int>(lock);
        set(false);
        EXPECT_FALSE(locks.IsOn(lock)) << static_cast<int>(lock);
    }
}

TEST_F(LockIndicatorsTest, ReadsOffOnceTheServerIsGone) {
    LockIndicators locks(server_->Display());
    Tap(XK_Caps_Lock);
    ASSERT_TRUE(locks.IsOn(LockKey::Caps));
    XCloseDisplay(keys_);
    keys_ = nullptr;
    server_.reset();
    EXPECT_FALSE(locks.IsOn(LockKey::Caps));
    EXPECT_FALSE(locks.IsAvailable());
}

TEST(LockIndicatorsWithoutDisplay, ReadsEveryLockAsOff) {
    LockIndicators locks("unix:9999");
    EXPECT_FALSE(locks.IsAvailable());
    EXPECT_FALSE(locks.IsOn(LockKey::Caps));
}

}  // namespace
}  // namespace vt
