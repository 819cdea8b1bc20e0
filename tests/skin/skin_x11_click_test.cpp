// Clicks as an X server delivers them, on a page shown on a private Xvfb: the pointer stays where
// it is between clicks, so no move separates a release from the next press.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "skin/skin_popup_menu.h"
#include "skin_page_fixture.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vt::skin {
namespace {

using Reports = std::vector<std::string>;

Display* g_input = nullptr;  // the connection that sends XTest input

void MoveTo(const QPoint& global) {
    XTestFakeMotionEvent(g_input, -1, global.x(), global.y(), CurrentTime);
}
void ClickHere() {
    XTestFakeButtonEvent(g_input, 1, True, CurrentTime);
    XTestFakeButtonEvent(g_input, 1, False, CurrentTime);
    XFlush(g_input);
}
void ClickAt(const QPoint& global) {
    MoveTo(global);
    ClickHere();
}
// Clicks `local` in `window` once the window is shown: from inside the modal loop that shows it.
void ClickOnceShown(QWidget* window, const std::function<QPoint()>& local) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, local] {
        if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        poll->stop();
        ClickAt(window->mapToGlobal(local()));
    });
    poll->start(20);
}

class SkinPageOnX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!vt::test::XvfbServer::Installed()) return;
        server_ = new vt::test::XvfbServer;
        if (!server_->Running()) return;
        qputenv("DISPLAY", QByteArray::fromStdString(server_->Display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "test_skin_x11";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        g_input = XOpenDisplay(server_->Display().c_str());
    }
    static void TearDownTestSuite() {
        if (g_input != nullptr) XCloseDisplay(g_input);
        g_input = nullptr;
        delete app_;
        app_ = nullptr;
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (server_ == nullptr) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_->Running());
        ASSERT_NE(g_input, nullptr);
    }

    // Shows the fixture's page as the active window.
    static void ShowActive(test::PageFixture& f) {
        f.parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.parent.get()));
        f.parent->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.parent.get()));
    }

    static inline vt::test::XvfbServer* server_ = nullptr;
    static inline QApplication* app_ = nullptr;
};

TEST_F(SkinPageOnX11, EveryClickAtOneSpotCounts) {
    test::PageFixture f;
    const std::string_view check[] = {"Check"};
    f.page->MakeToggleGroup(check, -1);
    ShowActive(f);

    MoveTo(f.parent->mapToGlobal(QPoint(20, 50)));  // over "Check"
    for (int click = 0; click < 3; ++click) ClickHere();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.reports.size() >= 3; }, 30000));
    EXPECT_EQ(f.reports, (Reports{"Check", "Check", "Check"}));
    EXPECT_TRUE(f.page->IsElementChecked("Check"));
}

// Windows a click's handler runs modally, each closed by a click in it; each returns whether it
// ran and closed on that click. `skin` is the fixture skin's folder.
using ModalRun = bool (*)(QWidget* parent, const QString& skin);

bool RunDialog(QWidget* parent, const QString&) {
    QDialog dialog(parent);
    dialog.resize(120, 60);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(10, 10, 100, 40);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    ClickOnceShown(&dialog, [ok] { return ok->geometry().center(); });
    return dialog.exec() == QDialog::Accepted;
}

// A frameless dialog drawn by its own skin page, closed by that page's handler (the program's
// message box and editor windows).
bool RunSkinnedDialog(QWidget* parent, const QString& skin) {
    QDialog dialog(parent, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.resize(200, 100);
    const auto page = CreateSkinPage(
        skin, "skin.ini", &dialog,
        [&dialog](SkinPage*, SkinButton* e) {
            if (e != nullptr && e->name == "Btn") dialog.accept();
        },
        0, 0);
    if (!page) return false;
    ClickOnceShown(&dialog, [] { return QPoint(20, 20); });
    return dialog.exec() == QDialog::Accepted;
}

bool RunPopupMenu(QWidget* parent, const QString&) {
    QMenu menu(parent);
    menu.setStyleSheet(PopupMenuStyleSheet({}));
    QAction* first = menu.addAction("First");
    menu.addAction("Second");
    ClickOnceShown(&menu, [&menu, first] { return menu.actionGeometry(first).center(); });
    return menu.exec(parent->mapToGlobal(QPoint(10, 30))) == first;
}

struct ModalCase {
    const char* name;
    ModalRun run;
};
void PrintTo(const ModalCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstClickAfterAModalWindow : public SkinPageOnX11,
                                    public ::testing::WithParamInterface<ModalCase> {};

TEST_P(FirstClickAfterAModalWindow, Counts) {
    test::PageFixture f;
    ShowActive(f);
    bool closedByClick = false;
    f.onReport = [&](SkinButton*) {
        if (f.reports.size() == 1)
            closedByClick = GetParam().run(f.parent.get(), QString::fromStdString(f.dir.path()));
    };
    const QPoint button = f.parent->mapToGlobal(QPoint(20, 20));  // over "Btn"
    ClickAt(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedByClick; }, 30000));

    ClickAt(button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.reports.size() >= 2; }, 30000));
    EXPECT_EQ(f.reports, (Reports{"Btn", "Btn"}));
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstClickAfterAModalWindow,
                         ::testing::Values(ModalCase{"Dialog", RunDialog},
                                           ModalCase{"SkinnedDialog", RunSkinnedDialog},
                                           ModalCase{"PopupMenu", RunPopupMenu}),
                         [](const ::testing::TestParamInfo<ModalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vt::skin
