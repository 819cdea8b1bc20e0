#pragma once
// The macro manager tests' private X server, application and input connection, and a window
// on a store of two macros ("Fire" and "Jump") with helpers for XTest input.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb_server.h"
#include "ui/macro_manager/macro_manager_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vt::test {

using macros::KeyFunctionRecord;
using macros::MacroItem;

inline const QString kSkins = QStringLiteral(VT_BUILT_SKINS_DIR);

// One X server, application and input connection for every test here.
class X11Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!test::XvfbServer::Installed()) return;
        server = std::make_unique<test::XvfbServer>();
        if (!server->Running()) return;
        qputenv("DISPLAY", QByteArray::fromStdString(server->Display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "test_macro_manager";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        input = XOpenDisplay(server->Display().c_str());
    }
    void TearDown() override {
        if (input) XCloseDisplay(input);
        app.reset();
        server.reset();
    }
    std::unique_ptr<test::XvfbServer> server;
    std::unique_ptr<QApplication> app;
    Display* input = nullptr;
};
inline X11Environment* env = nullptr;

inline KeyFunctionRecord Macro(std::u16string_view name,
                               std::initializer_list<std::uint16_t> codes) {
    KeyFunctionRecord record = macros::DefaultRecord();
    record.SetName(name);
    std::vector<MacroItem> items;
    for (auto c : codes) items.push_back({c});
    record.block.SetItems(items);
    return record;
}

class MacroManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (env->input == nullptr) GTEST_SKIP() << "no X server";
        macros::MacroStore seed(dir / "macro.ryn");
        for (const auto& r : {Macro(u"Fire", {0x0004, 0xC014, 0x4004}), Macro(u"Jump", {0x2001})})
            seed.AddFromRecord(r.Name(), r);
        ASSERT_TRUE(seed.SaveStore());
    }

    // Opens the window on `record` and runs `body` inside it; the body closes it.
    int Open(KeyFunctionRecord& record, const std::function<void()>& body, bool withKey = true) {
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            body();
            if (window.isVisible()) window.ClickElement("BUTTON_CANCEL");
        });
        return window.Run(kSkins, record, withKey, QRect(0, 0, 1024, 768));
    }

    // The server handles the event `after` ms later, so its time stamp is at least that far on.
    void Key(unsigned keysym, bool press, unsigned long after = 0) {
        XTestFakeKeyEvent(env->input, XKeysymToKeycode(env->input, keysym), press, after);
        XFlush(env->input);
    }
    void MoveTo(QWidget* over, QPoint at, unsigned long after = 0) {
        const QPoint g = over->mapToGlobal(at);
        XTestFakeMotionEvent(env->input, -1, g.x(), g.y(), after);
        XFlush(env->input);
    }
    void ClickAt(QWidget* over, QPoint at, unsigned button = 1) {
        MoveTo(over, at);
        XTestFakeButtonEvent(env->input, button, True, CurrentTime);
        XTestFakeButtonEvent(env->input, button, False, 30);
        XFlush(env->input);
    }
    std::vector<std::uint16_t> Codes() {
        std::vector<std::uint16_t> codes;
        for (const MacroItem item : window.Events().Items()) codes.push_back(item.code);
        return codes;
    }
    QPoint ElementCentre(std::string_view name) {
        const auto& r = window.Skin()->FindElement(name)->main.rect;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    test::TempDir dir;
    macros::MacroStore store{dir / "macro.ryn"};
    MacroManagerWindow window{store};
};

}  // namespace vt::test
