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
#include "support/x11_session.h"

namespace vt::skin {
namespace {

using Reports = std::vector<std::string>;

vt::test::X11Session* g_x11 = nullptr;

void MoveTo(const QPoint& global) {
    g_x11->MoveTo(global);
}
void ClickHere() {
    g_x11->Button(1, true);
    g_x11->Button(1, false);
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
    static void SetUpTestSuite() { g_x11 = new vt::test::X11Session("test_skin_x11"); }
    static void TearDownTestSuite() {
        delete g_x11;
        g_x11 = nullptr;
    }
    void SetUp() override {
        if (!vt::test::X11Session::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(g_x11->Running());
    }

    // Shows the fixture's page as the active window.
    static void ShowActive(test::PageFixture& f) {
        f.parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.parent.get()));
        f.parent->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.parent.get()));
    }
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
