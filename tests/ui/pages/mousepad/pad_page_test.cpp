// The mouse pad's page on the simulated pad: what each control does to the profile and puts on
// the wire, which controls each mode and effect offers, the ninth user colour, the reversed
// speed slider and the colour edits.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "device/keyboard/keyboard_fixture.h"
#include "skin/center_edit.h"
#include "support/qt_app.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/pages/mousepad/pad_view.h"
#include "ui/pages/test_page_services.h"
#include "ui/pages/view/device_views.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {
namespace {

// The widgets need a QApplication, made before the test environment would make a plain one.
const bool kApplication = [] {
    // An environment that already names a platform keeps its choice; otherwise the offscreen one
    // lets the widgets run without a display. Qt reads the variable while the application is
    // constructed, so it has to be set before EnsureApplication.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureApplication();
    return true;
}();

// The whole list is compared with the transfers since a mark, so a second report for one user
// action fails a test just as a missing one does.
const std::vector<std::string> kOneLiveReport = {"fset32"};

class PadPage : public test::KeyboardFixture {
  protected:
    // The language tables and the view factory are in place before the pages are built, since
    // View() relies on the built page having a PadView. The fatal checks stop a test here, because
    // Page() dereferences the skin of page 0 without looking.
    void SetUp() override {
        (void)kApplication;
        localisation.ChooseLanguageTables(static_cast<int>(LangId::English));
        InstallDeviceViews();
        AttachPad();
        ASSERT_EQ(pad->BuildPages(VT_BUILT_SKINS_DIR, &services.owner, 0, 0), 1);
        pad->SelectPage(0);
        ASSERT_NE(PageSkin(*pad, 0), nullptr);
    }
    void TearDown() override { SetDeviceViewFactory(nullptr); }

    skin::SkinPage& Page() { return *PageSkin(*pad, 0); }
    // The cast is to a reference, so a view of another type throws std::bad_cast and fails the
    // test instead of yielding a null pointer.
    PadView& View() { return dynamic_cast<PadView&>(*pad->View()); }
    ColourPanelGroup& Panel() { return *View().ColourPanel(); }
    profiles::PadProfile& Profile() { return pad->CurrentRecord(); }
    // As the tests read it: byte 0 is the speed, 1 the brightness, 2 the direction, 3 the effect
    // in its low seven bits with 0x80 added for RGB mode, and 4 to 6 are red, green and blue.
    std::array<std::uint8_t, 9>& Block() { return Profile().block; }
    const skin::SkinButton& Element(std::string_view name) { return *Page().FindElement(name); }
    bool Enabled(std::string_view name) { return Element(name).enabled; }

    // A slider moved to `position` by the user.
    void Slide(std::string_view name, int position) {
        Page().FindElement(name)->SetTrackPosition(position);
        Page().FireElement(name);
    }
    void ChooseEffect(int effect) {
        // The choice must be queued before the element fires, because ShowSkinPopup takes it from
        // the front of the queue during that call. With an empty queue the menu counts as
        // dismissed and the effect stays as it was.
        services.popupChoices.push_back(effect);
        Page().FireElement("Light Effect Select");
    }
    // A click on a point of the page as X delivers it: press and release, no move before.
    void ClickAt(int x, int y) {
        Page().PointerPress(x, y, true);
        Page().PointerEvent(x, y, false, true);
    }
    // The transfers of the pad since `mark`; the live report carries the block and the markers.
    std::vector<std::string> LiveSince(std::size_t mark) {
        // The first seven bytes of the block must equal what the simulated pad last received.
        // These checks are not fatal, so the transfers are still returned for the caller to
        // compare.
        const auto live = simPad->LiveSettings();
        EXPECT_TRUE(std::equal(Block().begin(), Block().begin() + 7, live.begin()));
        EXPECT_EQ(simPad->LiveMarkers(), (std::array<std::uint8_t, 2>{0x32, 0x32}));
        return Wire("mousepad", mark);
    }

    // The locale is given explicitly, so the texts don't depend on the settings of the machine
    // that runs the tests.
    Localisation localisation{LocalisationSetup{QStringLiteral("en_US.UTF-8"), {}, {}}};
    // Its constructor registers it as the page services, so they are available before SetUp builds
    // the pages.
    test::TestPageServices services;
};

// The cases share one pad and build on each other in this order. Effect 4 makes RGB mode read 0x84
// and single mode 0x04, and the red value 17 lands in the third user colour because the case
// before selected it.
TEST_F(PadPage, EachControlChangesTheBlockAndSendsOneLiveReport) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"effect", [&] { ChooseEffect(4); }, [&] { return (Block()[3] & 0x7F) == 4; }},
        {"speed", [&] { Slide("Light Speed TrackBar", 3); }, [&] { return Block()[0] == 3; }},
        {"brightness", [&] { Slide("Light Bright TrackBar", 1); }, [&] { return Block()[1] == 1; }},
        {"direction", [&] { Page().FireElement("Direction Inverse"); },
         [&] { return Block()[2] == 1; }},
        {"RGB mode", [&] { Page().FireElement("Led RGB Mode"); },
         [&] { return Block()[3] == 0x84; }},
        {"single mode", [&] { Page().FireElement("Led Single Mode"); },
         [&] { return Block()[3] == 0x04; }},
        {"user colour", [&] { Page().FireElement("UserDef3"); },
         [&] {
             // Element names count from 1 and indices from 0, so "UserDef3" is entry 2. Red is the
             // low byte of a stored colour, hence the mask.
             return Profile().selectedColour == 2 &&
                    Block()[4] == (Profile().userColours[2] & 0xFF) &&
                    Page().IsElementChecked("UserDef3");
         }},
        {"red", [&] { Slide("red", 17); },
         [&] { return Block()[4] == 17 && (Profile().userColours[2] & 0xFF) == 17; }},
        {"reset", [&] { Page().FireElement("Reset Single Led Setup"); },
         [&] { return Block()[4] == 17; }},
    };
    for (const Case& c : cases) {
        // Taken just before the action, so the transfers of the earlier cases are not counted
        // again.
        const std::size_t mark = Mark("mousepad");
        c.act();
        EXPECT_TRUE(c.done()) << c.what;
        EXPECT_EQ(LiveSince(mark), kOneLiveReport) << c.what;
    }
    // Only the first case opens the menu, so its record is still there after the loop.
    EXPECT_EQ(services.lastPopupElement, "Light Effect Select");
    const std::vector<QString> names = {"Lightened", "Breathing", "Marquee",
                                        "Blink",     "Fluid",     "Radiation"};
    EXPECT_EQ(services.lastMenu, names);
    // Effects count from zero in menu order, so the chosen tag 4 is "Fluid".
    EXPECT_EQ(Page().GetElementText("Light Effect Select"), "Fluid");
    EXPECT_EQ(Page().GetElementText("Light Speed Caption"), LangText(118));
}

TEST_F(PadPage, ColourPanelReplacesTheSelectedUserColourWithoutMovingItself) {
    Page().FireElement("UserDef2");
    // The run-time controls live on the owner widget, which is shown so that the simulated click
    // meets a visible panel.
    services.owner.show();
    const std::uint32_t before = Panel().Colour();
    const std::size_t mark = Mark("mousepad");
    QTest::mouseClick(Panel().Panel(), Qt::LeftButton, {}, QPoint(3, 3));
    const std::uint32_t picked = Panel().Colour();
    // If the click happened to pick the colour already there, the checks below would pass without
    // any change, so the test stops here.
    ASSERT_NE(picked, before);
    EXPECT_EQ(LiveSince(mark), kOneLiveReport);
    EXPECT_EQ(static_cast<std::uint32_t>(Profile().userColours[1]), picked);
    // Colours are stored as 0xBBGGRR: the low byte is red for block byte 4, the middle one green,
    // and the high one blue for byte 6.
    EXPECT_EQ(Block()[4], picked & 0xFF);
    EXPECT_EQ(Block()[6], (picked >> 16) & 0xFF);
    EXPECT_EQ(Element("green").trackPosition, static_cast<int>((picked >> 8) & 0xFF));
    EXPECT_TRUE(Page().IsElementChecked("UserDef2"));
}

TEST_F(PadPage, RgbModeLeavesOnlyEffectSpeedAndBrightness) {
    // Effect 0 starts the test with the speed slider off, so that its coming on in RGB mode below
    // is a real change.
    ChooseEffect(0);
    EXPECT_FALSE(Enabled("Light Speed TrackBar")) << "Lightened has no speed";
    EXPECT_TRUE(Enabled("UserDef1"));
    EXPECT_TRUE(Panel().Panel()->isEnabled());

    Page().FireElement("Led RGB Mode");
    // The effect is still 0 here; RGB mode alone makes the speed available.
    EXPECT_TRUE(Enabled("Light Speed TrackBar"));
    EXPECT_TRUE(Enabled("Light Bright TrackBar"));
    EXPECT_TRUE(Page().IsElementChecked("Led RGB Mode"));
    EXPECT_FALSE(Page().IsElementChecked("Led Single Mode"));
    for (const char* name : {"UserDef1", "UserDef9", "red", "green", "blue"})
        EXPECT_FALSE(Enabled(name)) << name;
    // The panel's parts are Qt widgets beside the skin elements, so their enabled state is checked
    // separately.
    EXPECT_FALSE(Panel().Panel()->isEnabled());
    EXPECT_FALSE(Panel().TrackBar()->isEnabled());
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(Panel().Edit(c)->isEnabled());

    Page().FireElement("Led Single Mode");
    EXPECT_TRUE(Enabled("red"));
    EXPECT_TRUE(Panel().Edit(0)->isEnabled());
}

TEST_F(PadPage, DirectionIsOfferedOnlyByDirectedEffects) {
    // Written straight into the profile, so the direction is already inverse when the effect is
    // chosen and the page has to read it from there.
    Block()[2] = 1;
    ChooseEffect(2);  // Marquee
    EXPECT_TRUE(Enabled("Direction Normal"));
    EXPECT_TRUE(Enabled("Direction Inverse"));
    EXPECT_TRUE(Page().IsElementChecked("Direction Inverse"));
    EXPECT_FALSE(Page().IsElementChecked("Direction Normal"));

    ChooseEffect(3);  // Blink
    EXPECT_FALSE(Enabled("Direction Normal"));
    // Neither choice is ticked for an effect without direction, although the byte in the block
    // still says inverse.
    EXPECT_FALSE(Page().IsElementChecked("Direction Normal"));
    EXPECT_FALSE(Page().IsElementChecked("Direction Inverse"));
    EXPECT_EQ(Block()[2], 1) << "the direction itself is kept";
}

TEST_F(PadPage, BlockColourOfNoUserColourGoesToTheNinth) {
    Block()[4] = 0x12;
    Block()[5] = 0x34;
    Block()[6] = 0x56;
    // A direct write to the block doesn't touch the page. The refresh reads the bytes 0x12, 0x34,
    // 0x56 as the colour 0x563412, finds it among none of the user colours and stores it in entry
    // 8.
    pad->RefreshPage();
    EXPECT_EQ(Profile().userColours[8], 0x563412);
    EXPECT_EQ(Profile().selectedColour, 8);
    EXPECT_TRUE(Page().IsElementChecked("UserDef9"));
    EXPECT_FALSE(Page().IsElementChecked("UserDef1"));
    EXPECT_EQ(Element("UserDef9").colour, 0x563412u);
    EXPECT_EQ(Element("green").trackPosition, 0x34);
    // The edits show decimal numbers, so blue 0x56 appears as "86".
    EXPECT_EQ(Panel().Edit(2)->text(), QString::number(0x56));
    EXPECT_EQ(Panel().Colour(), 0x563412u);
}

TEST_F(PadPage, OfTwoEqualUserColoursTheClickedOneStaysSelected) {
    // With entries 1 and 4 equal, looking up the block's colour by value from the start would find
    // entry 1. The selection has to come from the click.
    Profile().userColours[4] = Profile().userColours[1];
    Page().FireElement("UserDef5");
    EXPECT_EQ(Profile().selectedColour, 4);
    EXPECT_TRUE(Page().IsElementChecked("UserDef5"));
    EXPECT_FALSE(Page().IsElementChecked("UserDef2"));
    // The edit must reach only the selected entry, after which the pair no longer match.
    Slide("blue", 7);
    EXPECT_EQ((Profile().userColours[4] >> 16) & 0xFF, 7);
    EXPECT_NE(Profile().userColours[1], Profile().userColours[4]);
}

TEST_F(PadPage, SpeedSliderRunsFromSlowToFast) {
    ChooseEffect(1);  // Breathing has a speed
    const skin::Rect track = Element("Light Speed TrackBar").main.rect;
    const int y = (track.top + track.bottom) / 2;
    struct Case {
        int x;
        int speed;
    };
    // The left edge stores 3 and the right edge 1, so a smaller number is faster. The right side
    // of the rectangle is exclusive, hence the last pixel at right - 1. The final click returns to
    // the slow end for the thumb comparison below.
    for (const Case& c : {Case{track.left, 3}, Case{track.right - 1, 1}, Case{track.left, 3}}) {
        const std::size_t mark = Mark("mousepad");
        ClickAt(c.x, y);
        EXPECT_EQ(Block()[0], c.speed) << c.x;
        EXPECT_EQ(LiveSince(mark), kOneLiveReport);
    }
    const int slowThumb = Element("Light Speed TrackBar").thumb.rect.left;
    Block()[0] = 1;
    pad->RefreshPage();
    EXPECT_GT(Element("Light Speed TrackBar").thumb.rect.left, slowThumb) << "fast at the end";
}

TEST_F(PadPage, TypedComponentsMoveTheSlidersAndInvalidTextCountsAsZero) {
    skin::CenterEdit* red = Panel().Edit(0);
    services.owner.show();
    struct Case {
        const char* typed;
        int value;
        QString shown;
    };
    // A value above 255 is cut to 255 and an empty field becomes "0". Each case selects the old
    // text first, so the typing replaces it.
    const Case cases[] = {{"120", 120, "120"}, {"999", 255, "255"}, {"", 0, "0"}};
    for (const Case& c : cases) {
        red->selectAll();
        const std::size_t mark = Mark("mousepad");
        // Typing an empty string would send no key at all, so the selected text is deleted with
        // Backspace.
        if (*c.typed)
            QTest::keyClicks(red, c.typed);
        else
            QTest::keyClick(red, Qt::Key_Backspace);
        EXPECT_EQ(Element("red").trackPosition, c.value) << c.typed;
        EXPECT_EQ(Block()[4], c.value) << c.typed;
        EXPECT_EQ(red->text(), c.shown) << c.typed;
        // Each typed digit may send its own report, so only the last transfer is compared; the
        // check for an empty list makes back() valid.
        const std::vector<std::string> wire = Wire("mousepad", mark);
        ASSERT_FALSE(wire.empty()) << c.typed;
        EXPECT_EQ(wire.back(), "fset32");
    }
}

}  // namespace
}  // namespace vt
