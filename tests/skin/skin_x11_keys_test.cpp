// The keyboard on a skin page shown on a private Xvfb, keys typed through XTest: the Tab order,
// the focus mark, pressing and stepping controls, and Enter and Escape in a skinned dialog.

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>
#include <vector>

#include "skin/skin_dialog.h"
#include "skin_page_fixture.h"
#include "support/x11_session.h"

#include <X11/keysym.h>

namespace vt::skin {
namespace {

using Reports = std::vector<std::string>;

// One X session serves the whole suite: SetUpTestSuite creates it, TearDownTestSuite deletes it,
// and Tap and the pointer clicks go through it in between. Input travels by way of the X server,
// so after sending it a test waits with qWaitFor for the effect instead of checking at once.
vt::test::X11Session* g_x11 = nullptr;

// Shift goes down before the key and up after it, so that both the press and the release of the
// key carry it; Tab with Shift walks backwards.
void Tap(unsigned long keysym, bool shift = false) {
    if (shift) g_x11->Key(XK_Shift_L, true);
    g_x11->Key(keysym, true);
    g_x11->Key(keysym, false);
    if (shift) g_x11->Key(XK_Shift_L, false);
}

// Gives an empty name when nothing has the focus, so a polling comparison simply stays false and
// no null element is read.
std::string FocusedName(const SkinPage& page) {
    return page.FocusedElement() != nullptr ? page.FocusedElement()->name : std::string();
}

class SkinKeysOnX11 : public ::testing::Test {
  protected:
    // Runs before SetUp has asked whether Xvfb is installed, so the session object is constructed
    // even where every test is then skipped.
    static void SetUpTestSuite() { g_x11 = new vt::test::X11Session("test_skin_keys_x11"); }
    static void TearDownTestSuite() {
        delete g_x11;
        g_x11 = nullptr;
    }
    void SetUp() override {
        if (!vt::test::X11Session::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(g_x11->Running());
    }

    // The fixture page with its controls made what their names say, shown as the active window.
    static void Prepare(test::PageFixture& f) {
        const std::string_view check[] = {"Check"};
        const std::string_view radios[] = {"Radio1", "Radio2"};
        // "Check" is a group of its own and toggles on and off, while the two radios share a group
        // in which choosing one clears the other.
        f.page->MakeToggleGroup(check, -1);
        f.page->MakeToggleGroup(radios, 0);
        f.page->SetElementChecked("Radio1", true);
        // The starting values, 3 here and 5 for the track bar below, are what the stepping cases
        // count from.
        f.page->MakeSpinBox("Spin", 0, 9, 3, true, {});
        f.page->MakeTrackBar("Track", 0, 10, 5, false, true, false);
        f.page->MakeLevelBar("Level", 0, 100, 40, 50, false, false);
        f.page->MakeColourSwatch("Swatch", false);
        f.page->MakeTint("Tint", 128);
        f.parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.parent.get()));
        // Typed keys go to the window that has the keyboard focus, so the page must be active
        // before a test taps anything.
        f.parent->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.parent.get()));
    }
};

TEST_F(SkinKeysOnX11, TabVisitsTheControlsInReadingOrderAndWraps) {
    test::PageFixture f;
    Prepare(f);
    // Rows from the top, left to right; one stop for the radio group; no level bar, no tint.
    const char* const order[] = {"Btn",  "Slant",  "Once",  "Check", "Radio1",
                                 "Spin", "Swatch", "Track", "Btn"};
    for (const char* name : order) {
        Tap(XK_Tab);
        // Waits for each stop before the next Tab, so a failure names the stop that was missed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedName(*f.page) == name; }, 30000))
            << "Tab to " << name << ", on " << FocusedName(*f.page);
    }
    // The loop ended back on "Btn", the first stop, so one step backwards has to wrap to the last
    // one, "Track".
    Tap(XK_Tab, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedName(*f.page) == "Track"; }, 30000));
    // The chosen member of a radio group is its stop.
    f.page->SetElementChecked("Radio2", true);
    // "Spin" follows the radio group in the order, so stepping back from it enters the group and
    // shows which member is the stop.
    f.page->FocusElement("Spin");
    Tap(XK_Tab, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedName(*f.page) == "Radio2"; }, 30000));
    // Neither moving the focus nor checking an element from code counts as a click, so the handler
    // has heard nothing.
    EXPECT_TRUE(f.reports.empty());
}

TEST_F(SkinKeysOnX11, KeysPressAndStepTheFocusedControl) {
    struct Case {
        const char* focus;
        unsigned long keysym;
        const char* reported;  // the report the key makes
        // Checks the state after the report; left null where a press changes nothing that could be
        // read back.
        std::function<bool(const SkinPage&)> after;
    };
    const auto track = [](const SkinPage& p) { return p.FindElement("Track")->trackPosition; };
    // The cases run in order on one page, each starting from the state the last one left. "Check"
    // goes on, then off; the track bar goes 5, 6, 5, 10, 0; the spin box goes 3, 4, 3. In the
    // group of two radios, Right from "Radio2" wraps to "Radio1" and Up from "Radio1" wraps to
    // "Radio2". Moving or inserting a case changes what later ones must expect.
    const Case cases[] = {
        {"Btn", XK_space, "Btn", nullptr},
        {"Btn", XK_Return, "Btn", nullptr},
        {"Check", XK_space, "Check", [](const SkinPage& p) { return p.IsElementChecked("Check"); }},
        {"Check", XK_space, "Check",
         [](const SkinPage& p) { return !p.IsElementChecked("Check"); }},
        {"Radio1", XK_Right, "Radio2",
         [](const SkinPage& p) {
             return p.IsElementChecked("Radio2") && !p.IsElementChecked("Radio1") &&
                    FocusedName(p) == "Radio2";
         }},
        {"Radio2", XK_Right, "Radio1",
         [](const SkinPage& p) { return p.IsElementChecked("Radio1"); }},
        {"Radio1", XK_Up, "Radio2", [](const SkinPage& p) { return p.IsElementChecked("Radio2"); }},
        {"Track", XK_Right, "Track", [&](const SkinPage& p) { return track(p) == 6; }},
        {"Track", XK_Down, "Track", [&](const SkinPage& p) { return track(p) == 5; }},
        {"Track", XK_End, "Track", [&](const SkinPage& p) { return track(p) == 10; }},
        {"Track", XK_Home, "Track", [&](const SkinPage& p) { return track(p) == 0; }},
        {"Spin", XK_Up, "Spin",
         [](const SkinPage& p) { return p.FindElement("Spin")->spinValue == 4; }},
        {"Spin", XK_Left, "Spin",
         [](const SkinPage& p) { return p.FindElement("Spin")->spinValue == 3; }},
    };
    test::PageFixture f;
    Prepare(f);
    for (const Case& c : cases) {
        // Without this the wait below would end at once on the previous case's report.
        f.reports.clear();
        f.page->FocusElement(c.focus);
        Tap(c.keysym);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.reports.empty(); }, 30000))
            << c.focus << " " << c.keysym;
        EXPECT_EQ(f.reports, Reports{c.reported}) << c.focus << " " << c.keysym;
        if (c.after) {
            EXPECT_TRUE(c.after(*f.page)) << c.focus << " " << c.keysym;
        }
    }
    // Keys that do nothing, each followed by one that reports: at its end a track bar stays
    // there, Enter is no press on a check box, nor Space on a track bar.
    const struct {
        const char* focus;
        unsigned long idle, reporting;
    } idle[] = {
        {"Track", XK_Left, XK_End}, {"Check", XK_Return, XK_space}, {"Track", XK_space, XK_Home}};
    // The track bar enters at 0, where the cases above left it, so Left has nowhere to go and End
    // reports. That puts it at 10, which lets Home report in the last row.
    for (const auto& c : idle) {
        f.reports.clear();
        f.page->FocusElement(c.focus);
        Tap(c.idle);
        // Keys arrive in the order typed, so this key's report shows that the idle one has been
        // dealt with, with no fixed delay.
        Tap(c.reporting);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.reports.empty(); }, 30000));
        EXPECT_EQ(f.reports, Reports{c.focus}) << c.focus << " " << c.idle;
    }
}

TEST_F(SkinKeysOnX11, TheFocusMarkShowsAfterTabAndGoesWithAPressOrItsElement) {
    test::PageFixture f;
    Prepare(f);
    SkinSurface* surface = f.page->Surface();
    const Rect btn = f.page->FindElement("Btn")->main.rect;
    Tap(XK_Tab);
    // The mark is expected to cover exactly the main rectangle of the focused element.
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->FocusMark() == btn; }, 30000));
    // The frame is drawn over the element's edge on the screen, not into the page.
    const QImage shown = surface->grab().toImage();
    // One pixel inside the left edge the grabbed surface must differ from the page, while the
    // centre must match it: a frame, not a fill.
    EXPECT_NE(shown.pixelColor(btn.left + 1, btn.CentreY()), f.At(btn.left + 1, btn.CentreY()));
    EXPECT_EQ(shown.pixelColor(btn.CentreX(), btn.CentreY()), f.At(btn.CentreX(), btn.CentreY()));

    // A press with the pointer takes the focus to what it pressed and hides the mark.
    const QPoint check = surface->mapToGlobal(QPoint(20, 50));
    g_x11->MoveTo(check);
    g_x11->Button(1, true);
    g_x11->Button(1, false);
    // The press on "Check" makes a report, which tells that the click has arrived and the focus
    // can be looked at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.reports.empty(); }, 30000));
    EXPECT_EQ(FocusedName(*f.page), "Check");
    EXPECT_TRUE(surface->FocusMark().Empty());

    // Tab carries on from the control that was clicked, so the next stop is the chosen radio, and
    // the mark returns.
    Tap(XK_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FocusedName(*f.page) == "Radio1"; }, 30000));
    EXPECT_FALSE(surface->FocusMark().Empty());
    // Hiding the focused element has to drop the mark within the call itself, since nothing is
    // waited for before the check.
    f.page->SetElementVisible("Radio1", false);
    EXPECT_TRUE(surface->FocusMark().Empty());
}

TEST_F(SkinKeysOnX11, EnterAndEscapeClickOkAndCancelUnlessAnEditKeepsThem) {
    const char* const lines =
        "Check,,10,10,20,20\n"
        "BUTTON_OK,,10,60,60,30\n"
        "BUTTON_CANCEL,,100,60,60,30\n";
    // An edit that takes Escape itself, as the program's name edits do.
    struct KeepEscape : QObject {
        // Returning true ends the delivery of the event, so the line edit never sees the Escape
        // press and cannot pass it on to the dialog.
        bool eventFilter(QObject*, QEvent* event) override {
            return event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        }
    };
    struct Case {
        const char* what;
        bool inEdit;
        bool okDisabled;
        // The last key has to close the dialog, or RunSkinDialog would not return. In the two-key
        // cases the first key must have no effect: an Escape slipping past the edit would put
        // BUTTON_CANCEL into the reports, and the disabled OK must not be reported for Enter.
        std::vector<unsigned long> keys;
        Reports reports;
        bool accepted;
    };
    const Case cases[] = {
        {"Enter on the page", false, false, {XK_Return}, {"BUTTON_OK"}, true},
        {"Escape on the page", false, false, {XK_Escape}, {"BUTTON_CANCEL"}, false},
        {"Escape kept by the edit", true, false, {XK_Escape, XK_Return}, {"BUTTON_OK"}, true},
        {"Enter with OK disabled", false, true, {XK_Return, XK_Escape}, {"BUTTON_CANCEL"}, false},
    };
    for (const Case& c : cases) {
        // Supplies only the skin folder with these three elements; the page under test is the one
        // RunSkinDialog puts into `page`.
        test::PageFixture f({}, {}, lines);
        // Declared before `page` and `keep`, so both are destroyed while the dialog still exists.
        QDialog dialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
        std::unique_ptr<SkinPage> page;
        Reports reports;
        KeepEscape keep;
        QLineEdit* edit = nullptr;
        // RunSkinDialog blocks in the dialog's modal loop, so the keys have to be typed from
        // inside it, by a timer that ticks there. The timer belongs to the dialog and goes with
        // it.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&] {
            // The native window does not exist until the dialog is shown, so a missing handle just
            // means trying again at the next tick.
            if (!dialog.windowHandle() || !dialog.windowHandle()->isExposed()) return;
            // Stopped before the waits below, because they process events and would let the timer
            // fire again inside this handler.
            poll->stop();
            dialog.activateWindow();
            if (!QTest::qWaitForWindowActive(&dialog)) {
                ADD_FAILURE() << c.what << ": the dialog did not become active";
                // Leaves the modal loop with a code that is neither accept nor reject; without it
                // the test would hang here.
                dialog.done(3);
                return;
            }
            if (c.inEdit) {
                edit->setFocus();
                // The keys reach the edit and its event filter only once it really has the focus.
                EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 30000));
            }
            for (unsigned long key : c.keys) Tap(key);
        });
        const int result = RunSkinDialog(
            dialog, page, QString::fromStdString(f.dir.path().string()), "skin.ini",
            QRect(0, 0, 800, 600),
            [&](SkinPage*, SkinButton* e) {
                // Recorded before the dialog closes, so `reports` holds the clicks in order,
                // including the one that ended it.
                reports.push_back(e->name);
                if (e->name == "BUTTON_OK") dialog.accept();
                if (e->name == "BUTTON_CANCEL") dialog.reject();
            },
            [&](SkinPage& p) {
                const std::string_view check[] = {"Check"};
                p.MakeToggleGroup(check, -1);
                if (c.okDisabled) p.SetElementEnabled("BUTTON_OK", false);
                edit = new QLineEdit(&dialog);
                edit->setGeometry(10, 40, 60, 16);
                edit->installEventFilter(&keep);
                // Started once `edit` is set, so the timer's handler never finds it null.
                poll->start(20);
                return true;
            });
        EXPECT_EQ(reports, c.reports) << c.what;
        // RunSkinDialog is expected to give 1 for accept and 2 for reject, although QDialog's own
        // code for a rejected dialog is 0.
        EXPECT_EQ(result, c.accepted ? 1 : 2) << c.what;
    }
}

}  // namespace
}  // namespace vt::skin
