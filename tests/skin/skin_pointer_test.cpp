// Pointer sequences driven through PointerEvent on a page of the fixture skin.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <functional>

#include "skin/skin_balloon.h"
#include "skin_page_fixture.h"

namespace vt::skin {
namespace {

using namespace test;
using Reports = std::vector<std::string>;

// Real mouse events go through the surface widget here, which shows that it passes them on; most
// other tests call the page directly.
TEST(SkinPointer, MouseEventsOnTheSurfaceReachThePage) {
    PageFixture f;
    f.parent->show();
    QTest::mouseMove(f.page->Surface(), QPoint(20, 20));
    QTest::mouseClick(f.page->Surface(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(f.reports, Reports{"Btn"});
}

// PointerEvent takes the position, whether the button is down and whether the program has the
// foreground. A press captures the pointer for its element until the release, and the element is
// drawn pressed only while the pointer is over it.
TEST(SkinPointer, ClickReportsOnceAndOnlyForAReleaseInside) {
    PageFixture f;
    f.Click(20, 20);
    EXPECT_EQ(f.reports, Reports{"Btn"});

    f.page->PointerEvent(20, 20, false, true);
    f.page->PointerEvent(20, 20, true, true);
    EXPECT_EQ(f.At(20, 20), kDown);
    EXPECT_EQ(f.page->Captured(), f.page->FindElement("Btn"));
    f.page->PointerEvent(45, 50, true, true);  // over Radio1 while Btn holds the pointer
    EXPECT_EQ(f.At(20, 20), kNormal);
    EXPECT_EQ(f.At(45, 50), kNormal);  // no hover for others while captured
    f.page->PointerEvent(21, 21, true, true);
    EXPECT_EQ(f.At(20, 20), kDown);  // back over it: pressed again
    f.page->PointerEvent(45, 50, true, true);
    f.page->PointerEvent(45, 50, false, true);
    // The second release came outside the element, so the list still holds only the first click.
    EXPECT_EQ(f.reports, Reports{"Btn"});
    EXPECT_EQ(f.page->Captured(), nullptr);
}

TEST(SkinPointer, PressOutsideAndReleaseInsideIsNoClick) {
    PageFixture f;
    f.page->windowDrag = false;
    f.page->PointerEvent(180, 5, true, true);
    f.page->PointerEvent(20, 20, true, true);
    f.page->PointerEvent(20, 20, false, true);
    // Without a drag the element takes the press when the pointer arrives pressed; with the
    // default window drag the press on empty area never reaches it.
    PageFixture g;
    g.page->PointerEvent(180, 5, true, true);
    g.page->PointerEvent(20, 20, true, true);
    g.page->PointerEvent(20, 20, false, true);
    EXPECT_TRUE(g.reports.empty());
}

// The two rectangles overlap and act as one control. The point (40, 40) lies in Enter-2 alone, yet
// hover and clicks are credited to Enter and both parts are drawn from the Over sheet.
TEST(SkinPointer, LinkedElementsHoverDrawAndClickAsOne) {
    PageFixture f({}, {}, "Enter,,10,10,40,20\nEnter-2,,30,30,20,20\n");
    f.page->LinkElements("Enter", "Enter-2", false, true);
    f.page->SetElementText("Enter-2", "Enter");
    f.page->PointerEvent(40, 40, false, true);  // over the lower part only
    EXPECT_TRUE(f.page->IsElementHot("Enter"));
    EXPECT_FALSE(f.page->IsElementHot("Enter-2"));
    EXPECT_EQ(f.At(20, 20), kOver);
    EXPECT_EQ(f.At(31, 31), kOver);
    f.Click(45, 45);
    EXPECT_EQ(f.reports, Reports{"Enter"});
    f.page->PointerEvent(5, 5, false, true);
    EXPECT_EQ(f.At(31, 31), kNormal);
}

TEST(SkinPointer, LosingTheForegroundClearsHoverAndPress) {
    PageFixture f;
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(f.At(20, 20), kOver);
    EXPECT_TRUE(f.page->IsElementHot("Btn"));
    f.page->PointerEvent(20, 20, true, true);
    // The button is still down but the foreground is lost: hover and press are dropped at once, so
    // the release that follows reports nothing.
    f.page->PointerEvent(20, 20, true, false);
    EXPECT_EQ(f.At(20, 20), kNormal);
    EXPECT_FALSE(f.page->AnyElementHot());
    f.page->PointerEvent(20, 20, false, false);
    EXPECT_TRUE(f.reports.empty());
}

TEST(SkinPointer, RadioAndCheckBoxClicks) {
    PageFixture f;
    const std::string_view radios[] = {"Radio1", "Radio2"};
    const std::string_view check[] = {"Check"};
    // Group 3 makes radio buttons, where checking one clears the other. With -1 the element is a
    // check box that toggles by itself, so two clicks report twice and leave it unchecked. Checked
    // elements are drawn from the Down sheet.
    f.page->MakeToggleGroup(radios, 3);
    f.page->MakeToggleGroup(check, -1);
    f.Click(45, 45);
    f.Click(45, 45);  // already checked: nothing
    EXPECT_EQ(f.reports, Reports{"Radio1"});
    EXPECT_EQ(f.At(45, 45), kDown);
    f.Click(75, 45);
    EXPECT_FALSE(f.page->IsElementChecked("Radio1"));
    EXPECT_TRUE(f.page->IsElementChecked("Radio2"));
    EXPECT_EQ(f.At(45, 45), kNormal);
    f.Click(15, 45);
    f.Click(15, 45);
    EXPECT_EQ(f.reports, (Reports{"Radio1", "Radio2", "Check", "Check"}));
    EXPECT_FALSE(f.page->IsElementChecked("Check"));
}

TEST(SkinPointer, OnceElementIsDisarmedExactlyDuringItsHandler) {
    PageFixture f;
    bool sawDisabledLook = false;
    bool first = true;
    // The fixture looks this function up at each report, so it can be set after the page exists.
    f.onReport = [&](SkinButton* e) {
        // FireElement further down runs the handler again, and only the first run makes the nested
        // click.
        if (!first) return;
        first = false;
        // Reads the presented picture, not just the page bitmap: the disabled look must already be
        // on the surface when the handler starts.
        sawDisabledLook = f.Shown(115, 15) == kDisable && !e->IsActive();
        EXPECT_TRUE(IsDispatchingSkinEvent());
        f.page->PointerEvent(115, 15, true, true);  // a click inside the handler is refused
        f.page->PointerEvent(115, 15, false, true);
    };
    f.Click(115, 15);
    EXPECT_TRUE(sawDisabledLook);
    EXPECT_EQ(f.reports, Reports{"Once"});
    EXPECT_FALSE(IsDispatchingSkinEvent());
    EXPECT_NE(f.At(115, 15), kDisable);
    // Fires the handler without any pointer input; an unknown name is ignored.
    f.page->FireElement("Once");
    f.page->FireElement("Nope");
    EXPECT_EQ(f.reports, (Reports{"Once", "Once"}));
}

TEST(SkinPointer, PressStillDownAfterAReportIsIgnoredUntilTheButtonIsSeenUp) {
    PageFixture f;
    f.page->windowDrag = false;
    f.Click(20, 20);
    // A modal window opened by the handler took the next press; the page sees it held.
    f.page->PointerEvent(20, 20, true, true);
    EXPECT_NE(f.At(20, 20), kDown);
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(f.reports, Reports{"Btn"});
    f.Click(20, 20);
    EXPECT_EQ(f.reports, (Reports{"Btn", "Btn"}));
}

TEST(SkinPointer, PressReplayedWhileTheHandlerRunsIsIgnored) {
    PageFixture f;
    f.page->windowDrag = false;
    bool first = true;
    f.onReport = [&](SkinButton*) {
        // The handler's popup closes on a press over the page and hands that press on.
        if (!first) return;
        first = false;
        // Even an announced press is dropped while the handler is still running, so the release
        // after it completes no click. The next full click has to work again.
        f.page->PointerPress(20, 20, true);
    };
    f.Click(20, 20);
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_EQ(f.reports, Reports{"Btn"});
    f.Click(20, 20);
    EXPECT_EQ(f.reports, (Reports{"Btn", "Btn"}));
}

TEST(SkinPointer, SpinBoxHalvesStepAndStopAtTheLimits) {
    PageFixture f;
    // The range is 0 to 5 and the value starts at 5. The element spans x 100..139 and y 40..59: at
    // x 135 the halves above and below y 50 step up and down, while x 110 hits the value itself.
    f.page->MakeSpinBox("Spin", 0, 5, 5, true, {});
    const SkinButton* s = f.page->FindElement("Spin");
    f.Click(135, 42);  // up half at the maximum: no change, no report
    EXPECT_TRUE(f.reports.empty());
    f.Click(135, 58);
    f.Click(135, 58);
    // Two clicks on the lower half take 5 to 3. The click on the value then reports without
    // changing it and sets valueAreaClicked, so the handler can tell the two apart.
    EXPECT_EQ(s->spinValue, 3);
    EXPECT_EQ(f.page->GetElementText("Spin"), "3");
    f.Click(110, 50);
    EXPECT_TRUE(s->valueAreaClicked);
    EXPECT_EQ(f.reports, (Reports{"Spin", "Spin", "Spin"}));
}

TEST(SkinPointer, TrackBarClicksAndThumbDrags) {
    PageFixture f;
    f.page->MakeTrackBar("Track", 0, 100, 0, false, true, false);
    const SkinButton* t = f.page->FindElement("Track");
    std::vector<int> positions;
    f.onReport = [&](SkinButton* e) { positions.push_back(e->trackPosition); };
    // The thumb is 10 wide and gets centred on the click: its left edge goes to 60, which is 50
    // pixels into a travel of 100, so position 50.
    f.Click(65, 75);  // on the track: jumps there
    EXPECT_EQ(t->trackPosition, 50);
    f.page->PointerEvent(65, 75, false, true);
    // The thumb is held 5 pixels from its left edge, and that offset is kept through the drag.
    f.page->PointerEvent(65, 75, true, true);  // the thumb is now under the pointer
    f.page->PointerEvent(400, 75, true, true);
    EXPECT_EQ(t->thumb.rect.left, 110);  // kept at the end
    f.page->PointerEvent(400, 75, true, true);
    // The release sets the final place: 30 - 5 = 25 for the left edge, 15 pixels from the start of
    // the track.
    f.page->PointerEvent(30, 90, false, true);  // release anywhere: that point counts
    EXPECT_EQ(t->trackPosition, 15);
    EXPECT_EQ(t->thumb.rect.left, 25);
    // The repeated event at 400 adds no entry, because the position did not change.
    EXPECT_EQ(positions, (std::vector<int>{50, 100, 15}));
}

TEST(SkinPointer, DragOnEmptyAreaMovesTheWindowAndPostsMovedOnce) {
    PageFixture f;
    int moved = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == WindowMovedEvent::EventType()) ++*count;
            // Only counts; returning false lets the event go on to the window.
            return false;
        }
    } counter(&moved);
    f.parent->installEventFilter(&counter);
    f.parent->move(100, 100);
    // The real cursor is moved together with the event positions: 10 right and 5 down takes the
    // window from (100, 100) to (110, 105).
    QCursor::setPos(300, 300);
    f.page->PointerEvent(180, 5, true, true);
    EXPECT_TRUE(f.page->Dragging());
    QCursor::setPos(310, 305);
    f.page->PointerEvent(190, 10, true, true);
    f.page->PointerEvent(190, 10, true, true);  // same place: no move
    // The moved event is posted, not sent, so it is counted only after the queue has been run.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.parent->pos(), QPoint(110, 105));
    EXPECT_EQ(moved, 1);
    f.page->PointerEvent(190, 10, false, true);
    EXPECT_FALSE(f.page->Dragging());
    EXPECT_TRUE(f.reports.empty());

    // Band mode without the band enabled: nothing moves, nothing is selected.
    f.page->rubberBandMode = true;
    f.page->PointerEvent(180, 5, true, true);
    QCursor::setPos(350, 350);
    f.page->PointerEvent(180, 5, true, true);
    f.page->PointerEvent(180, 5, false, true);
    EXPECT_EQ(f.parent->pos(), QPoint(110, 105));
    EXPECT_TRUE(f.reports.empty());
}

TEST(SkinPointer, ADragFromADisabledControlMovesNoWindow) {
    // Each case prepares a page, names the point that is pressed and tells whether dragging from
    // there should move the window. A disabled control keeps the press to itself, while a caption
    // marked as a label lets it through to the window.
    struct Case {
        const char* what;
        std::function<void(SkinPage&)> prepare;
        int x, y;
        bool moves;
    };
    const Case cases[] = {
        {"empty area", [](SkinPage&) {}, 180, 5, true},
        {"disabled button", [](SkinPage& p) { p.SetElementEnabled("Btn", false); }, 20, 20, false},
        {"disabled swatch", [](SkinPage& p) { p.SetElementEnabled("Swatch", false); }, 160, 45,
         false},
        {"label",
         [](SkinPage& p) { p.SetElementCaption("Btn", "Title", 0, 8, 0, 0, true, false, false); },
         20, 20, true},
    };
    for (const Case& c : cases) {
        PageFixture f;
        c.prepare(*f.page);
        f.parent->move(100, 100);
        QCursor::setPos(300, 300);
        // Pressed there, then moved on, off the element.
        f.page->PointerEvent(c.x, c.y, true, true);
        // Two steps are made so that the pointer has really left the element: from (20, 20) it
        // goes to (40, 30) and (60, 40), and Btn ends at (50, 30). A press refused by a disabled
        // control must not become a drag out there.
        for (int step = 1; step <= 2; ++step) {
            QCursor::setPos(300 + 20 * step, 300 + 10 * step);
            f.page->PointerEvent(c.x + 20 * step, c.y + 10 * step, true, true);
        }
        f.page->PointerEvent(c.x + 40, c.y + 20, false, true);
        EXPECT_EQ(f.parent->pos() != QPoint(100, 100), c.moves) << c.what;
        EXPECT_TRUE(f.reports.empty()) << c.what;
    }
}

TEST(SkinPointer, RubberBandChecksTheElementsWhoseCentreItHolds) {
    PageFixture f;
    f.parent->move(0, 0);
    // The window is shown at a known place so that page points can be mapped to screen positions
    // for the cursor.
    f.parent->show();
    // Both switches are needed; the mode alone selects nothing.
    f.page->rubberBandMode = f.page->rubberBandEnabled = true;
    f.page->SetElementChecked("Spin", true);
    const QPoint origin = f.page->Surface()->mapToGlobal(QPoint(0, 0));
    QCursor::setPos(origin + QPoint(5, 35));
    f.page->PointerEvent(5, 35, true, true);
    QCursor::setPos(origin + QPoint(95, 65));
    // The band spans (5, 35) to (95, 65). It holds the centres of Check (20, 50), Radio1 (50, 50)
    // and Radio2 (80, 50), but not those of Spin (120, 50) and Btn (30, 20).
    f.page->PointerEvent(95, 65, true, true);  // preview: band drawn, nothing checked yet
    EXPECT_FALSE(f.page->IsElementChecked("Check"));
    f.page->PointerEvent(95, 65, false, true);
    // The handler is called once with no element for the whole band, which the fixture records
    // under this name.
    EXPECT_EQ(f.reports, Reports{"<band>"});
    EXPECT_TRUE(f.page->IsElementChecked("Check"));
    EXPECT_TRUE(f.page->IsElementChecked("Radio1"));
    EXPECT_TRUE(f.page->IsElementChecked("Radio2"));
    EXPECT_FALSE(f.page->IsElementChecked("Spin"));  // outside, no Ctrl: cleared
    EXPECT_FALSE(f.page->IsElementChecked("Btn"));
    EXPECT_EQ(f.At(15, 45), kDown);
}

TEST(SkinPointer, HoverEndsSoonAfterThePointerLeavesThePage) {
    PageFixture f;
    f.parent->move(0, 0);
    f.parent->show();
    QCursor::setPos(f.page->Surface()->mapToGlobal(QPoint(20, 20)));
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_TRUE(f.page->IsElementHot("Btn"));
    QCursor::setPos(700, 500);  // off the window; no further pointer event reaches the page
    QElapsedTimer waited;
    waited.start();
    // The page has to notice by itself that the cursor is gone, so events are run until the hover
    // ends or two seconds have passed.
    while (f.page->IsElementHot("Btn") && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(f.page->IsElementHot("Btn"));
    EXPECT_EQ(f.Shown(20, 20), kNormal);
}

TEST(SkinPointer, RubberBandWithCtrlTogglesAndKeepsTheRest) {
    PageFixture f;
    f.parent->move(0, 0);
    f.parent->show();
    f.page->rubberBandMode = f.page->rubberBandEnabled = true;
    f.page->SetElementChecked("Check", true);
    f.page->SetElementChecked("Spin", true);
    const QPoint origin = f.page->Surface()->mapToGlobal(QPoint(0, 0));
    // The native window handle exists because the parent was shown. Ctrl goes down before the band
    // starts and comes up only after the release that applies it.
    QTest::keyPress(f.parent->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    QCursor::setPos(origin + QPoint(5, 35));
    f.page->PointerEvent(5, 35, true, true);
    QCursor::setPos(origin + QPoint(95, 65));
    f.page->PointerEvent(95, 65, true, true);
    f.page->PointerEvent(95, 65, false, true);
    QTest::keyRelease(f.parent->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    // Check was on and is switched off, Radio1 was off and is switched on; without Ctrl the band
    // would have checked both and cleared Spin.
    EXPECT_FALSE(f.page->IsElementChecked("Check"));  // in the band: toggled
    EXPECT_TRUE(f.page->IsElementChecked("Radio1"));
    EXPECT_TRUE(f.page->IsElementChecked("Spin"));  // outside: kept
}

// Stands in for the real balloon: it draws nothing and keeps the arguments of the last Show, so a
// test can compare place, direction and text.
class RecordingBalloon : public SkinBalloon {
  public:
    bool IsShowing() const override { return showing; }
    void Show(QWidget*, QPoint p, bool down, const QString& header) override {
        showing = true;
        at = p;
        pointsDown = down;
        text = header;
    }
    void Cancel() override { showing = false; }
    bool showing = false;
    QPoint at;
    bool pointsDown = false;
    QString text;
};

TEST(SkinPointer, HintBalloonOpensBelowElementsNearTheTopOfTheScreen) {
    PageFixture f;
    RecordingBalloon balloon;
    SetSkinBalloon(&balloon);
    f.page->SetElementHint("Btn", "Press me", true, false);
    f.page->SetElementCaption("Check", "From caption", 0, 8, kNoColour, 0, false, false, false);
    // With the last flag set the hint text comes from the element's caption, so the empty string
    // given here is not shown.
    f.page->SetElementHint("Check", "", true, true);
    f.parent->move(0, 0);
    f.page->PointerEvent(20, 20, false, true);
    EXPECT_TRUE(balloon.showing);
    EXPECT_EQ(balloon.text, "Press me");
    EXPECT_TRUE(balloon.pointsDown);
    // Bottom centre of Btn: x 10 + 20, y 10 + 20. Near the top of the screen there is no room
    // above, so the balloon opens below.
    EXPECT_EQ(balloon.at, QPoint(30, 30));
    f.page->PointerEvent(180, 5, false, true);  // leaving cancels
    EXPECT_FALSE(balloon.showing);
    const int screenHeight = f.parent->screen()->geometry().height();
    f.parent->move(0, screenHeight / 2);
    f.page->PointerEvent(15, 45, false, true);
    EXPECT_EQ(balloon.text, "From caption");
    EXPECT_FALSE(balloon.pointsDown);
    // Top centre of Check, as the balloon now opens above. The point is in page coordinates:
    // moving the window down half a screen does not change it.
    EXPECT_EQ(balloon.at, QPoint(20, 40));
    f.page->PointerEvent(15, 45, true, true);  // pressed: no hint
    EXPECT_FALSE(balloon.showing);
    // The balloon is a local object that is destroyed before the page, so the shared pointer to it
    // has to be cleared first.
    SetSkinBalloon(nullptr);
}

}  // namespace
}  // namespace vt::skin
