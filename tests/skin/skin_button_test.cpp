/*
 * Drives skin buttons without a window, by setting their fields or calling a Make method and then
 * feeding them points. Plain buttons go through HitTest and Update, which leave the state that
 * StateSheet and StateFont turn into a picture and a font. Spin boxes, tracks and levels use the
 * same type: a Make method lays out the parts and sets the first value, and later changes return
 * whether the value moved. Rectangles include their left and top edges but not the right and
 * bottom ones.
 */
#include "skin/skin_button.h"

#include <gtest/gtest.h>

#include <memory>

namespace vt::skin {
namespace {

TEST(SkinButtonHit, SlantedEdgesLean) {
    SkinButton e("S", {100, 50, 160, 70});  // height 20
    e.leftSlant = e.rightSlant = 10;
    const Rect& r = e.main.rect;
    struct Case {
        int x, y;
        bool hit;
    };
    // The lean is full at the top and fades to nothing at the bottom. Row 50 shifts both edges by
    // 10, so 110 to 169 hit; row 60 shifts by 5, so 105 is the first hit; row 69 shifts by half a
    // pixel, so 101 to 160 hit.
    const Case cases[] = {
        {110, 50, true},  {109, 50, false}, {169, 50, true}, {170, 50, false},
        {101, 69, true},  {100, 69, false}, {160, 69, true}, {161, 69, false},
        {130, 49, false}, {130, 70, false}, {105, 60, true}, {104, 60, false},
    };
    for (const Case& c : cases) EXPECT_EQ(e.HitTest(c.x, c.y, r), c.hit) << c.x << "," << c.y;

    SkinButton left("L", {100, 50, 160, 70});
    // A negative slant moves the top of the left edge outwards, from 100 to 90, while the right
    // edge stays upright.
    left.leftSlant = -10;
    left.rightSlant = 0;
    EXPECT_TRUE(left.HitTest(90, 50, left.main.rect));
    EXPECT_FALSE(left.HitTest(89, 50, left.main.rect));
    EXPECT_FALSE(left.HitTest(160, 50, left.main.rect));
}

TEST(SkinButtonHit, LinkedRectangleCountsOnlyWhenActiveAndInsideTheExtension) {
    SkinButton enter("Enter", {100, 0, 140, 20});
    SkinButton lower("Enter-2", {110, 20, 140, 40});
    enter.linkedRect = lower.fullRect;
    // The point lies below the button's own rectangle, so only the linked one can make it a hit.
    EXPECT_FALSE(enter.HitTest(120, 30, enter.main.rect));
    enter.linkActive = true;
    EXPECT_TRUE(enter.HitTest(120, 30, enter.main.rect));
    // Once the linked element is known, its current hot area counts as well: 120 is inside
    // linkedRect but left of 130 and misses, while 135 is inside both.
    enter.linkedElement = &lower;
    lower.main.rect = {130, 20, 140, 40};  // the extension's hot area narrowed
    EXPECT_FALSE(enter.HitTest(120, 30, enter.main.rect));
    EXPECT_TRUE(enter.HitTest(135, 30, enter.main.rect));
    EXPECT_FALSE(enter.HitTest(120, 30, Rect{}));
}

TEST(SkinButtonRegion, PressMoveOutReleaseOutsideIsNoClick) {
    SkinButton e("B", {10, 10, 50, 30});
    EXPECT_TRUE(e.Update(20, 20, true, true));
    EXPECT_TRUE(e.main.down && e.main.held);
    e.Update(80, 80, true, true);  // dragged off: no longer shown pressed, still held
    EXPECT_FALSE(e.main.down);
    EXPECT_TRUE(e.main.held);
    e.Update(20, 20, true, true);  // back over it: pressed again
    EXPECT_TRUE(e.main.down);
    e.Update(80, 80, true, true);
    e.Update(80, 80, false, true);
    EXPECT_FALSE(e.main.clicked);
    EXPECT_FALSE(e.main.held);

    SkinButton f("B", {10, 10, 50, 30});
    f.Update(20, 20, true, true);
    // A click needs the release over the same button, not at the same point.
    f.Update(21, 20, false, true);
    EXPECT_TRUE(f.main.clicked);
}

TEST(SkinButtonRegion, StateSheetAndFont) {
    SkinButton e("R", {0, 0, 10, 10});
    e.kind = kToggle;
    e.group = 0;
    // Only this font is given size 11, so the size shows which font was picked.
    e.fonts[kFontOver].size = 11;
    e.Update(5, 5, false, true);
    EXPECT_EQ(e.StateSheet(e.main), SheetId::kOver);
    EXPECT_EQ(e.StateFont(e.main).size, 11);
    e.checked = true;
    EXPECT_EQ(e.StateSheet(e.main), SheetId::kDown);
    e.enabled = false;
    EXPECT_EQ(e.StateSheet(e.main), SheetId::kDown);  // checked wins even when disabled
    // Font and sheet are chosen separately: a disabled but checked toggle has the pressed sheet
    // with the disabled font.
    EXPECT_EQ(e.StateFontIndex(e.main), kFontDisabled);
    e.checked = false;
    EXPECT_EQ(e.StateSheet(e.main), SheetId::kDisable);
    // The button is still disabled here, so hidden ranks above disabled.
    e.visible = false;
    EXPECT_EQ(e.StateSheet(e.main), SheetId::kHide);
}

TEST(SkinButtonSpin, StepsStopAtTheLimits) {
    SkinButton e("Spin", {0, 0, 60, 20});
    // The arguments are minimum, maximum and value. The 7 is above the maximum, so the box starts
    // at 3 and the first step up is refused.
    e.MakeSpinBox(1, 3, 7, true, {});
    EXPECT_EQ(e.spinValue, 3);
    EXPECT_EQ(e.caption, "3");
    // The arrows take 16 pixels at the right, 60 - 16 = 44, and share the height equally.
    EXPECT_EQ(e.valueArea.rect, (Rect{0, 0, 44, 20}));
    EXPECT_EQ(e.textRect, e.valueArea.rect);
    EXPECT_EQ(e.upHalf.rect, (Rect{44, 0, 60, 10}));
    EXPECT_EQ(e.downHalf.rect, (Rect{44, 10, 60, 20}));
    EXPECT_FALSE(e.StepSpin(+1));
    EXPECT_TRUE(e.StepSpin(-1));
    EXPECT_TRUE(e.StepSpin(-1));
    EXPECT_FALSE(e.StepSpin(-1));
    EXPECT_EQ(e.spinValue, 1);

    SkinButton t("Spin", {0, 0, 60, 21});
    // A text rectangle narrower than the button, set before MakeSpinBox, decides where the arrows
    // begin. With an odd height of 21 the upper half gets the extra pixel and ends at 11.
    t.textRect = {0, 0, 40, 21};
    t.MakeSpinBox(0, 9, 5, false, "five");
    EXPECT_EQ(t.caption, "five");
    EXPECT_EQ(t.valueArea.rect.right, 40);
    EXPECT_EQ(t.upHalf.rect.bottom, 11);
    EXPECT_TRUE(t.StepSpin(+1));
    // The given caption belonged to the first value, and this box does not show numbers, so a step
    // leaves it empty.
    EXPECT_EQ(t.caption, "");
}

// A horizontal track 0..110 wide with a 10-pixel thumb picture.
std::unique_ptr<SkinButton> Track(int minimum = 0, int maximum = 100) {
    auto e = std::make_unique<SkinButton>("T", Rect{0, 0, 110, 10});
    e->MakeTrack(minimum, maximum, minimum, {0, 0, 10, 10}, false, true, false, {});
    return e;
}

TEST(SkinButtonTrack, PositionsAtBothEnds) {
    struct Case {
        bool reversed;
        int x;
        int position;
        int thumbLeft;
    };
    // The point is taken as the middle of the thumb, whose left edge is held within 0 to 100.
    // Reversed, x = 30 gives left edge 25 and position 100 - 25 = 75.
    const Case cases[] = {
        {false, 0, 0, 0},       {false, 5, 0, 0},    {false, 105, 100, 100},
        {false, 300, 100, 100}, {false, 55, 50, 50}, {true, -5, 100, 0},
        {true, 5, 100, 0},      {true, 105, 0, 100}, {true, 30, 75, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reversed << " x=" << c.x);
        SkinButton e("T", {0, 0, 110, 10});
        // The start value differs from every position expected for its direction, so a point that
        // was ignored would show.
        e.MakeTrack(0, 100, c.reversed ? 50 : 40, {0, 0, 10, 10}, c.reversed, true, false, {});
        e.PositionFromPoint(c.x, 5);
        EXPECT_EQ(e.trackPosition, c.position);
        EXPECT_EQ(e.thumb.rect.left, c.thumbLeft);
        EXPECT_EQ(e.thumb.rect.Width(), 10);
    }
}

TEST(SkinButtonTrack, VerticalRunsFromTheBottom) {
    SkinButton e("V", {0, 0, 10, 110});
    // The thumb has 100 pixels of travel for 10 steps, and position 0 is at the bottom.
    e.MakeTrack(0, 10, 0, {0, 0, 10, 10}, false, true, true, {});
    EXPECT_TRUE(e.vertical);
    EXPECT_EQ(e.thumbDirection, 3);
    EXPECT_EQ(e.thumb.rect, (Rect{0, 100, 10, 110}));
    e.SetTrackPosition(10);
    EXPECT_EQ(e.thumb.rect, (Rect{0, 0, 10, 10}));
    // A point above the track is held at position 10, where the thumb already is, so nothing
    // changes.
    EXPECT_FALSE(e.PositionFromPoint(5, -40));
    EXPECT_TRUE(e.PositionFromPoint(5, 105));
    EXPECT_EQ(e.trackPosition, 0);
}

TEST(SkinButtonTrack, NoRangeNoThumb) {
    // Equal limits leave no range to divide by, so no thumb is drawn and every point leaves the
    // position at 5.
    const auto e = Track(5, 5);
    EXPECT_TRUE(e->thumb.rect.Empty());
    EXPECT_FALSE(e->PositionFromPoint(100, 5));
    EXPECT_EQ(e->trackPosition, 5);

    // A thumb picture larger than the track is dropped: the thumb is the whole track.
    SkinButton big("T", {0, 0, 110, 10});
    big.MakeTrack(0, 10, 0, {0, 0, 12, 12}, false, true, false, {});
    EXPECT_FALSE(big.thumbPicture);
    EXPECT_EQ(big.thumb.rect, big.track.rect);
}

TEST(SkinButtonTrack, DraggingBeyondTheEndKeepsTheThumbThereAndReleaseCommits) {
    const auto track = Track();
    SkinButton& e = *track;
    e.Update(5, 5, true, true);  // press on the thumb
    EXPECT_EQ(e.heldRegion, &e.thumb);
    e.Update(400, 5, true, true);
    EXPECT_EQ(e.thumb.rect.left, 100);
    EXPECT_EQ(e.trackPosition, 0);  // committed only by the page on release
    EXPECT_TRUE(e.thumb.clicked);
    // Unlike a plain button, a track counts a release outside its rectangle as a click once its
    // thumb is held.
    e.Update(400, 300, false, true);
    EXPECT_TRUE(e.main.clicked);
    EXPECT_EQ(e.heldRegion, nullptr);
    EXPECT_TRUE(e.PositionFromPoint(400, 300));
    EXPECT_EQ(e.trackPosition, 100);
}

TEST(SkinButtonLevel, Percentages) {
    struct Case {
        int minimum, maximum, value;
        bool showPercent;
        const char* caption;
        int drawn;
    };
    // The caption rounds down and the drawn part rounds up: 1 of 3 gives 33% and 34. Values
    // outside the limits are held at the nearer end, except -1, which shows a question mark. An
    // empty range gives 0%.
    const Case cases[] = {
        {0, 100, 50, true, "50%", 50},   {0, 3, 1, true, "33%", 34}, {10, 20, 5, true, "0%", 0},
        {10, 20, 25, true, "100%", 100}, {0, 100, -1, true, "?", 0}, {0, 100, 40, false, "", 40},
        {5, 5, 5, true, "0%", 0},        {0, 0, 7, true, "0%", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.value);
        SkinButton e("L", {0, 0, 100, 10});
        e.MakeLevel(c.minimum, c.maximum, c.value, 0, c.showPercent, false);
        EXPECT_EQ(e.caption, c.caption);
        EXPECT_EQ(e.LevelPercent(true), c.drawn);
    }
    SkinButton e("L", {0, 0, 100, 10});
    e.MakeLevel(0, 100, 20, 0, true, false);
    EXPECT_FALSE(e.SetLevelValue(20, false));
    EXPECT_TRUE(e.SetLevelValue(21, false));
    EXPECT_EQ(e.caption, "21%");
}

}  // namespace
}  // namespace vt::skin
