#pragma once
// The macro manager tests' private X server with the application on it, and a window on a store
// of two macros ("Fire" and "Jump") with helpers for XTest input.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/x11_session.h"
#include "ui/macro_manager/macro_manager_window.h"

#include <X11/keysym.h>

namespace vt::test {

using macros::KeyFunctionRecord;
using macros::MacroItem;

inline const QString kSkins = QStringLiteral(VT_BUILT_SKINS_DIR);

// One X server with the application on it for every test here.
class X11Environment : public ::testing::Environment {
  public:
    void SetUp() override { x11 = std::make_unique<X11Session>("test_macro_manager"); }
    void TearDown() override { x11.reset(); }
    std::unique_ptr<X11Session> x11;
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
        if (!env->x11->Running()) GTEST_SKIP() << "no X server";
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
        env->x11->Key(keysym, press, after);
    }
    void MoveTo(QWidget* over, QPoint at, unsigned long after = 0) {
        env->x11->MoveTo(over->mapToGlobal(at), after);
    }
    void ClickAt(QWidget* over, QPoint at, unsigned button = 1) {
        MoveTo(over, at);
        env->x11->Button(button, true);
        env->x11->Button(button, false, 30);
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
