// The keyboard's pages 0 and 1 against the simulated keyboard: what each control changes in the
// profile and puts on the wire, the polling slider's steps, the repeat delay line, the French
// layout's captions and pictures, and the reset question.

#include <QDir>

#include "device/keyboard/key_templates.h"
#include "keyboard_pages_fixture.h"
#include "skin/skin_picture.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using test::KeyboardPages;
using test::kHeaderUpload;
using Transfers = std::vector<std::string>;

// The rows run in order on one profile, and each one changes a value that the row before it left
// different. The last two clear what the first two set, which covers both directions of a check
// box. Byte 2 is shared by a radio pair: "Std Keyboard" writes 0 and "Bmp Keyboard" writes 1.
TEST_F(KeyboardPages, HeaderOptionsChangeTheProfileAndGoLiveOnce) {
    AttachAndBuild();
    struct Case {
        std::string_view element;
        bool checked;
        std::size_t byte;
        std::uint8_t value;
    };
    const Case cases[] = {{"Keyboard Option Win Lock", true, 0, 1},
                          {"Keyboard Option WASD Change", true, 1, 0x40},
                          {"Std Keyboard", true, 2, 0},
                          {"Bmp Keyboard", true, 2, 1},
                          {"Keyboard Option WASD Change", false, 1, 0},
                          {"Keyboard Option Win Lock", false, 0, 0}};
    for (const Case& c : cases) {
        // Taking the mark inside the loop limits the comparison to this row's transfers. The list
        // must match exactly, so a second upload from the same click would fail.
        const std::size_t mark = Mark("keyboard");
        Toggle(0, c.element, c.checked);
        EXPECT_EQ(Profile().header[c.byte], c.value) << c.element;
        EXPECT_EQ(simKeyboard->LiveHeader()[c.byte], c.value) << c.element;
        EXPECT_EQ(Wire("keyboard", mark), kHeaderUpload) << c.element;
    }
}

// The header bytes are written straight into the profile, with no control fired, so the page
// learns of them only through RefreshPage.
TEST_F(KeyboardPages, StateCaptionsFollowTheHeader) {
    AttachAndBuild();
    EXPECT_EQ(Text(0, "Keyboard Mode State Caption"), "N Key Rollover : All key");
    EXPECT_EQ(Text(0, "GMode Lock State Caption"), "");
    Profile().header[0] = 1;
    // 0x47 is 0x40, the WASD exchange bit, plus the three low bits 0x07, which add the three
    // "Disable ... + ..." lines. "Disable Windows Key" comes from byte 0 instead, so two bytes
    // feed one caption.
    Profile().header[1] = 0x47;
    Profile().header[2] = 0;
    keyboard->RefreshPage();
    EXPECT_EQ(Text(0, "Keyboard Mode State Caption"), "N Key Rollover : 6 key");
    EXPECT_EQ(Text(0, "GMode Lock State Caption"),
              "Disable Windows Key\nExchange keys (WASD & arrow keys)\nDisable Alt + F4\n"
              "Disable Alt + Tab\nDisable Shift + Tab");
    EXPECT_TRUE(Page(0).IsElementChecked("Std Keyboard"));
    EXPECT_FALSE(Page(0).IsElementChecked("Bmp Keyboard"));
    EXPECT_TRUE(Page(0).IsElementChecked("Keyboard Option Win Lock"));
    EXPECT_TRUE(Page(0).IsElementChecked("Keyboard Option WASD Change"));
}

// The positions sit on both sides of each step: 0 to 39 gives 8, 40 to 75 gives 4, 76 to 150 gives
// 2 and 151 to 200 gives 1. Whether a row uploads depends on the row before it: 39 still means 8,
// so nothing is sent, while 40 changes the interval to 4 and sends the header.
TEST_F(KeyboardPages, PollingSliderStepsToFourIntervalsAndUploadsOnlyChanges) {
    AttachAndBuild();
    // The first row expects an upload for interval 8, so the profile has to start at another
    // value.
    ASSERT_EQ(Profile().header[3], 1);
    struct Case {
        int position;
        int interval;
        int shown;
        bool uploaded;
    };
    const Case cases[] = {{0, 8, 26, true},    {39, 8, 26, false},  {40, 4, 52, true},
                          {75, 4, 52, false},  {76, 2, 101, true},  {150, 2, 101, false},
                          {151, 1, 200, true}, {200, 1, 200, false}};
    for (const Case& c : cases) {
        const std::size_t mark = Mark("keyboard");
        Slide(1, "POLLING RATE", c.position);
        EXPECT_EQ(Profile().header[3], c.interval) << c.position;
        EXPECT_EQ(simKeyboard->LiveHeader()[3], c.interval) << c.position;
        // The slider does not stay where it was dropped. It jumps to the fixed position of its
        // interval, so a drop at 39 ends at 26 and a drop at 76 ends at 101.
        EXPECT_EQ(SliderPosition(1, "POLLING RATE"), c.shown) << c.position;
        EXPECT_EQ(Wire("keyboard", mark), c.uploaded ? kHeaderUpload : Transfers{}) << c.position;
    }
}

TEST_F(KeyboardPages, PollingSliderShowsTheProfilesInterval) {
    AttachAndBuild();
    // The values 3 and 0 are not among the four intervals the slider can choose. They are shown at
    // 26, the position of interval 8.
    const std::pair<std::uint8_t, int> cases[] = {{1, 200}, {2, 101}, {4, 52},
                                                  {8, 26},  {3, 26},  {0, 26}};
    for (auto [interval, shown] : cases) {
        Profile().header[3] = interval;
        keyboard->RefreshPage();
        EXPECT_EQ(SliderPosition(1, "POLLING RATE"), shown) << int(interval);
    }
}

// The profile stores the delay as an index from 0 to 3, and the caption shows (index + 1) * 250
// ms: index 3 gives 1000 ms and index 0 gives 250 ms. The number in the button's name is not that
// index, since "REPEAT Delay8" stores 3.
TEST_F(KeyboardPages, RepeatDelayAndRateStayInTheProfileAndOffTheWire) {
    AttachAndBuild();
    // One mark spans both radio clicks and the slider move, so a transfer from any of them would
    // show up in the final comparison.
    const std::size_t mark = Mark("keyboard");
    Toggle(1, "REPEAT Delay8", true);
    EXPECT_EQ(Profile().repeatDelay, 3);
    EXPECT_EQ(Text(1, "REPEAT Delay str"), "REPEAT DELAY ... 1000 ms");
    Toggle(1, "REPEAT Delay1", true);
    EXPECT_EQ(Profile().repeatDelay, 0);
    EXPECT_EQ(Text(1, "REPEAT Delay str"), "REPEAT DELAY ... 250 ms");
    Slide(1, "REPEAT RATE", 12);
    EXPECT_EQ(Profile().repeatRate, 12);
    EXPECT_EQ(Wire("keyboard", mark), Transfers{});
}

TEST_F(KeyboardPages, RepeatValuesOfTheProfileAreShownWithinTheirRanges) {
    AttachAndBuild();
    struct Case {
        int delay, rate;
        std::string_view button;
        QString caption;
        int slider;
    };
    // The last two rows lie outside the ranges. Delay 9 is shown as 3 and -4 as 0; rate 70 is
    // shown as 31 and -1 as 0. What the profile holds after the refresh is not checked here.
    const Case cases[] = {{3, 31, "REPEAT Delay8", "REPEAT DELAY ... 1000 ms", 31},
                          {1, 0, "REPEAT Delay2", "REPEAT DELAY ... 500 ms", 0},
                          {9, 70, "REPEAT Delay8", "REPEAT DELAY ... 1000 ms", 31},
                          {-4, -1, "REPEAT Delay1", "REPEAT DELAY ... 250 ms", 0}};
    for (const Case& c : cases) {
        Profile().repeatDelay = c.delay;
        Profile().repeatRate = c.rate;
        keyboard->RefreshPage();
        EXPECT_TRUE(Page(1).IsElementChecked(c.button)) << c.delay;
        EXPECT_EQ(Text(1, "REPEAT Delay str"), c.caption) << c.delay;
        EXPECT_EQ(SliderPosition(1, "REPEAT RATE"), c.slider) << c.rate;
    }
}

// Whether the page's "Image Area" shows the picture file (of the keyboard's skin folder).
bool ShowsPicture(skin::SkinPage& page, const QString& file) {
    // The result is false when the picture cannot be loaded, so a wrong file name fails the
    // expectation.
    const QImage picture =
        skin::LoadSkinPicture(QStringLiteral(VT_BUILT_SKINS_DIR "HVK205/") + file);
    const skin::Rect area = page.FindElement("Image Area")->main.rect;
    const QImage shown = page.PageBitmap().copy(area.left, area.top, area.Width(), area.Height());
    // QImage's comparison also covers size and format. Both sides are therefore brought to RGB32,
    // and the area must be exactly as large as the picture.
    return !picture.isNull() && shown.convertToFormat(QImage::Format_RGB32) ==
                                    picture.convertToFormat(QImage::Format_RGB32);
}

TEST_F(KeyboardPages, FrenchLayoutNamesZqsdAndShowsItsPictures) {
    // The layout is set before anything is attached, yet the first build must still show the US
    // layout, because the page learns the layout from the attach.
    simKeyboard->SetLayout(2);
    Build();
    const QString wasd = "Exchange keys (WASD & arrow keys)";
    const QString zqsd = "Exchange keys (ZQSD & arrow keys)";
    EXPECT_EQ(Text(0, "Keyboard Option WASD Change Caption"), wasd) << "US before the attach";
    EXPECT_TRUE(ShowsPicture(Page(0), "button_img_US_normal.bmp"));

    // The pages already exist at this point and nothing calls ApplyLanguage again, so the attach
    // itself has to rename the caption.
    AttachKeyboard();
    EXPECT_EQ(Text(0, "Keyboard Option WASD Change Caption"), zqsd);
    // With only the exchange bit set, the state caption is that single line, which shows that it
    // uses the layout's wording too.
    Profile().header[1] = 0x40;
    keyboard->RefreshPage();
    EXPECT_EQ(Text(0, "GMode Lock State Caption"), zqsd);
    EXPECT_TRUE(ShowsPicture(Page(0), "button_img_FRA_normal.bmp"));
    EXPECT_TRUE(ShowsPicture(Page(1), "sens_img_FRA_normal.bmp"));

    Build();
    EXPECT_EQ(Text(0, "Keyboard Option WASD Change Caption"), zqsd) << "kept by a rebuild";
}

TEST_F(KeyboardPages, ResetAsksAndResetsOnlyOnOk) {
    AttachAndBuild();
    // Two departures from the defaults, one in the header and one in a key, let the test see that
    // a refused reset keeps the settings and a confirmed one clears both kinds.
    Profile().header[0] = 1;
    Profile().keys[1].block = keyboard::FindKeyTemplate("Paste")->Block();
    const std::size_t mark = Mark("keyboard");

    // Answer 2 stands for a refusal and answer 1, used further down, for OK. The question is
    // recorded in either case.
    services.messageAnswer = 2;
    Page(0).FireElement("RESET DEFAULT");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].skinFile, "skin_message.ini");
    EXPECT_EQ(services.messages[0].title, "RESET TO DEFAULT SETTING!");
    EXPECT_EQ(services.messages[0].text, "ALL SETTINGS BE LOST!");
    EXPECT_EQ(Profile().header[0], 1);
    EXPECT_EQ(Wire("keyboard", mark), Transfers{});

    services.messageAnswer = 1;
    Page(0).FireElement("RESET DEFAULT");
    EXPECT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(Profile().header[0], 0);
    // Keys count from 0 and button names from 1, so keys[1] is the key behind "Btn2". Its default
    // is the disabled block, shown as "Button off".
    EXPECT_EQ(Profile().keys[1].block, keyboard::KeyDisabledBlock());
    EXPECT_EQ(simKeyboard->Memory()[0], 0);
    EXPECT_EQ(Text(0, "Btn2"), "Button off");
    EXPECT_FALSE(Page(0).IsElementChecked("Keyboard Option Win Lock"));
}

// Services whose key-function menu assigns a template to the key.
class AssigningServices : public test::TestPageServices {
  public:
    // The assignment is edited in place through the current keyboard instance, before the call
    // returns, so the page can show the new function straight afterwards. A null element is
    // recorded with an empty name.
    void ChooseKeyFunction(int key, skin::SkinPage*, skin::SkinButton* element) override {
        chosen.emplace_back(key, element ? element->name : std::string());
        if (auto* keyboard = KeyboardDevice::Instance())
            keyboard->GetAssignment(key, -1)->block = keyboard::FindKeyTemplate("Copy")->Block();
    }
    std::vector<std::pair<int, std::string>> chosen;
};

TEST_F(KeyboardPages, KeyButtonsOpenTheKeyFunctionMenuAndShowTheChoice) {
    AssigningServices assigning;
    AttachKeyboard();
    // The fixture's Build would pass its own services, so the pages are built here with the
    // assigning ones. The result is a bit mask with 4 for page 2, and 7 means that pages 0, 1 and
    // 2 were built.
    ASSERT_EQ(keyboard->BuildPages(VT_BUILT_SKINS_DIR, &assigning.owner, 0, 0), 7);
    keyboard->ApplyLanguage();
    EXPECT_EQ(Text(0, "Btn4"), "Button off");
    Page(0).FireElement("Btn4");
    ASSERT_EQ(assigning.chosen.size(), 1u);
    EXPECT_EQ(assigning.chosen[0], std::make_pair(3, std::string("Btn4")));
    // Nothing in the test refreshes the page after the click, so the button must take up the key's
    // new text by itself.
    EXPECT_EQ(Text(0, "Btn4"), LangText(36));
}

TEST_F(KeyboardPages, RepeatTestEditIsEmptiedAndPlacedWhenPageOneShows) {
    AttachAndBuild();
    QLineEdit* edit = View().Sensitivity().RepeatTestEdit();
    ASSERT_NE(edit, nullptr);
    // Text left over from an earlier try has to be gone when the page is selected.
    edit->setText("aaaa");
    keyboard->SelectPage(1);
    EXPECT_TRUE(edit->text().isEmpty());
    // isHidden reports the edit's own state. isVisible would also depend on its parent windows
    // being shown, which this test does not arrange.
    EXPECT_FALSE(edit->isHidden());
    const skin::Rect frame = Page(1).FindElement("REPEAT TEST")->main.rect;
    EXPECT_EQ(edit->geometry().left(), frame.left);
    EXPECT_EQ(edit->width(), frame.Width());
}

TEST_F(KeyboardPages, MissingPageSkinFailsTheBuild) {
    test::TempDir empty;
    // The folder argument must end in a separator because file names are appended to it directly.
    // With no skins there, the mask is 0: no page was built.
    EXPECT_EQ(keyboard->BuildPages(empty.path().string() + "/", &services.owner, 0, 0), 0);
}

TEST_F(KeyboardPages, ACheckBoxTextOnOneLineSitsLevelWithItsBox) {
    AttachAndBuild();
    // An empty text rectangle means that the text uses the whole element, so the element's own
    // rectangle is measured instead.
    const auto middle = [&](std::string_view name) {
        const skin::SkinButton* e = Page(0).FindElement(name);
        const skin::Rect& r = e->textRect.Empty() ? e->main.rect : e->textRect;
        return r.CentreY();
    };
    // Chinese fits both texts on one line; English needs two for the second, which then takes
    // its element's whole height.
    for (LangId language : {LangId::SimplifiedChinese, LangId::English}) {
        // The same two boxes are checked under both languages, so a failure needs the language
        // beside the box name.
        SCOPED_TRACE(static_cast<int>(language));
        localisation.ChooseLanguageTables(static_cast<int>(language));
        keyboard->ApplyLanguage();
        for (const char* box : {"Keyboard Option Win Lock", "Keyboard Option WASD Change"}) {
            const std::string caption = std::string(box) + " Caption";
            const skin::SkinButton* e = Page(0).FindElement(caption);
            // A result equal to the full size of 11 is taken as the text fitting on one line. Only
            // then must its centre match that of the box; otherwise the text is centred on its own
            // element.
            const bool oneLine =
                Page(0).CaptionSizeToFit(caption, e->caption, -1, 11, skin::kBold, false, 11) == 11;
            EXPECT_EQ(middle(caption), oneLine ? middle(box) : e->main.rect.CentreY()) << box;
        }
    }
}

}  // namespace
}  // namespace vt
