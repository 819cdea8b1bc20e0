// The keyboard's lighting page on the simulated keyboard: what each control puts on the wire, the
// per-key colouring with key selection, the display rules by effect and the live key colours.

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "device/keyboard/keyboard_fixture.h"
#include "skin/center_edit.h"
#include "support/qt_app.h"
#include "ui/lang/localisation.h"
#include "ui/pages/keyboard/keyboard_view.h"
#include "ui/pages/keyboard/lighting_edits.h"
#include "ui/pages/keyboard/lighting_names.h"
#include "ui/pages/keyboard/lighting_page.h"
#include "ui/pages/test_page_services.h"
#include "ui/pages/view/device_views.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {
namespace {

// The widgets need a QApplication, made before the test environment would make a plain one.
const bool kApplication = [] {
    // A platform already chosen in the environment is kept. The default has to be set before the
    // application is made, since Qt picks its platform plugin at that moment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureApplication();
    return true;
}();

// These are indexes into lighting::kKeyNames, and the same numbers are passed to the keyboard's
// colour functions. Tab, Q and W are consecutive, which the band selection test relies on.
constexpr int kTab = 37;
constexpr int kQ = 38;
constexpr int kW = 39;
constexpr int kCapsLock = 58;

// The live colours are read back after every upload.
const std::vector<std::string> kReadBack = {"fget24", "fget19"};
// Puts expected transfer lists one after another. The comparisons are exact, so the order of the
// parts and a part given twice both count.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// Needs kReadBack to be initialised already, which holds because it is defined further up in this
// same file.
const std::vector<std::string> kHeaderUpload =
    Join({{"c33", "c5:59@0", "c5:4@59", "c34"}, kReadBack});
// Each mode has its own feature report for the map, numbered 32 + mode: mode 1 expects "fset33"
// and mode 3 expects "fset35". Unlike a header upload, no header chunks are sent.
std::vector<std::string> MapUpload(int mode) {
    return Join({{"c33", "fset" + std::to_string(32 + mode), "fget22", "c34"}, kReadBack});
}

// Every test starts with an attached keyboard, the lighting page built and shown, and a layout
// skin loaded. The accessors look things up again on each call, so they stay valid after a rebuild
// or a change of layout.
class LightingPage : public test::KeyboardFixture {
  protected:
    // The language tables and the view factory are in place before the pages are built, because
    // building uses them. The assertions stop a test here rather than let it follow a null layout.
    void SetUp() override {
        (void)kApplication;
        localisation.ChooseLanguageTables(static_cast<int>(LangId::English));
        InstallDeviceViews();
        AttachKeyboard();
        ASSERT_TRUE(keyboard->InfoValid());
        // The result is a bit mask of the pages built, and 4 is the bit of page 2, the lighting
        // page.
        ASSERT_NE(keyboard->BuildPages(VT_BUILT_SKINS_DIR, &services.owner, 0, 0) & 4, 0);
        keyboard->SelectPage(2);
        ASSERT_EQ(keyboard->ShownPage(), 2);
        ASSERT_NE(Layout(), nullptr);
    }
    // The factory is shared by the whole process, so it is removed to keep it from reaching the
    // next test.
    void TearDown() override { SetDeviceViewFactory(nullptr); }

    // The cast is to a reference, so a view of another type throws instead of giving a null
    // pointer.
    KeyboardLightingPage& Lighting() {
        return *dynamic_cast<KeyboardView&>(*keyboard->View()).Lighting();
    }
    skin::SkinPage& Page() { return *PageSkin(*keyboard, 2); }
    skin::SkinPage* Layout() { return Lighting().LayoutSkin(); }
    profiles::KeyboardProfile& Profile() { return keyboard->CurrentRecord(); }
    int Mode() { return Profile().CurrentMode(); }
    const skin::SkinButton& Key(int key) {
        return *Layout()->FindElement(lighting::kKeyNames[key]);
    }

    // Chooses an effect for a mode from the mode's effect popup.
    void ChooseEffect(int mode, int effect) {
        // The answer must be queued before the selector is fired, because the popup asks for it
        // during that call. Modes count from 0, while the element names count from 1.
        services.popupChoices.push_back(effect);
        Page().FireElement(lighting::kModeEffectSelectors[static_cast<std::size_t>(mode)]);
    }
    void Customise() { ChooseEffect(Mode(), keyboard::kCustomiseEffect); }
    std::vector<std::string> WireSince(std::size_t mark) { return Wire("keyboard", mark); }

    // Drags a selection band over the layout picture from `from` to `to` (page pixels).
    void Band(QPoint from, QPoint to) {
        skin::SkinPage* layout = Layout();
        // The real cursor is moved along with each event so that the global position and the
        // event's position agree. The sequence is a press at the start, a move to the end with the
        // button held, and a release there.
        QCursor::setPos(layout->Surface()->mapToGlobal(from));
        layout->PointerPress(from.x(), from.y(), true);
        QCursor::setPos(layout->Surface()->mapToGlobal(to));
        layout->PointerEvent(to.x(), to.y(), true, true);
        layout->PointerEvent(to.x(), to.y(), false, true);
    }
    void CtrlClick(int key) {
        // The owner has to be shown first: windowHandle gives null until a native window exists,
        // and the key events need that window.
        services.owner.show();
        QWindow* window = services.owner.windowHandle();
        QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
        // Without the modifier in effect, the click would be a plain one and clear the selection.
        // The check after the release likewise keeps Ctrl from leaking into later clicks. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
        Layout()->FireElement(lighting::kKeyNames[key]);
        QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
        ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    }

    Localisation localisation{LocalisationSetup{QStringLiteral("en_US.UTF-8"), {}, {}}};
    test::TestPageServices services;
};

// Choosing an effect for a mode that is not current also switches to it. The header carries the
// new mode and effect, and the map of that mode follows as a separate upload.
TEST_F(LightingPage, ChoosingCustomizeFromAModePopupMakesThatModeCurrentAndUploadsHeaderThenMap) {
    ASSERT_EQ(Mode(), 0);
    const std::size_t mark = Mark("keyboard");
    ChooseEffect(1, keyboard::kCustomiseEffect);
    EXPECT_EQ(WireSince(mark), Join({kHeaderUpload, MapUpload(1)}));
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(lighting::ModeEffect(Profile(), 1), keyboard::kCustomiseEffect);
    EXPECT_EQ(simKeyboard->LiveHeader()[5], 1);
    // In the live header, byte 5 holds the current mode and byte 20 (6 + 11 + 3) holds the effect
    // of mode 1.
    EXPECT_EQ(simKeyboard->LiveHeader()[6 + 11 + 3], keyboard::kCustomiseEffect);
    EXPECT_EQ(services.lastPopupElement, "Mode2 Mode Sel");
    // The popup's answer is used as the effect number, so the order of the names matters. Counted
    // from 0, "Customize" is entry 9, the effect with per-key colours.
    const std::vector<QString> names = {"Lightened", "Breathing", "Reactive",  "Scroll",
                                        "Ripple",    "Radar",     "Fireworks", "Blink",
                                        "Wave",      "Customize"};
    EXPECT_EQ(services.lastMenu, names);
    EXPECT_TRUE(Page().IsElementChecked("Mode2"));
    EXPECT_EQ(Page().GetElementText("Mode2 Mode Caption"), "Customize");
    EXPECT_EQ(Page().GetElementText("Mode2 Caption"), "GAME B");
}

// The rows build on one another: mode, selection and colours carry over from row to row, so they
// cannot be reordered freely.
TEST_F(LightingPage, EachControlSendsItsUploads) {
    Customise();
    // Changes only the program's own map; the keyboard gets it with the next map upload.
    keyboard->SetKeyColour(0, kQ, 0x010203);
    // Starting from the mode's own dialog settings fills in the other fields, and only the colour
    // is replaced.
    services.colourChoice = keyboard->DialogSettings(2);
    services.colourChoice.colour = 0x00FF00;
    struct Case {
        const char* element;
        bool keySelected;
        std::vector<std::string> wire;
    };
    // "Custom Color4" on Q uploads once; repeated, it finds the colour already there and sends
    // nothing. The mode colour behaves differently: the second "Mode4 Color" still sends a header,
    // though the dialog answers with the same colour.
    const Case cases[] = {
        {"Speed2", false, kHeaderUpload},
        {"Brightness2", false, kHeaderUpload},
        {"Custom Color3", false, {}},  // no key selected: nothing changes on the keyboard
        {"Custom Color4", true, MapUpload(0)},
        {"Custom Color4", true, {}},  // the key already has that colour
        {"Custom Color9", true, MapUpload(0)},
        {"Mode3", false, Join({kHeaderUpload, MapUpload(2)})},
        // Another mode's colour: the mode becomes current, the dialog's choice is applied.
        {"Mode4 Color", false, Join({kHeaderUpload, kHeaderUpload, MapUpload(3)})},
        {"Mode4 Color", false, kHeaderUpload},
    };
    for (const Case& c : cases) {
        // Checking the element without firing it selects the key. Firing it would count as a click
        // and recolour the key.
        if (c.keySelected) Layout()->SetElementChecked(lighting::kKeyNames[kQ], true);
        const std::size_t mark = Mark("keyboard");
        Page().FireElement(c.element);
        EXPECT_EQ(WireSince(mark), c.wire) << c.element;
    }
    EXPECT_EQ(Mode(), 3);
    EXPECT_EQ(lighting::EffectRecord(Profile(), 3).Colour(), 0x00FF00);
    // Button names count from 1 and stored values from 0, so "Speed2" and "Brightness2" both store
    // 1. They stay with mode 0, which was current when they were clicked.
    EXPECT_EQ(lighting::EffectRecord(Profile(), 0).speed, 1);
    EXPECT_EQ(lighting::EffectRecord(Profile(), 0).brightness, 1);
    EXPECT_EQ(keyboard->KeyColour(0, kQ, false), 0) << "Custom Color9 switched the key off";
}

// Without a colour choice set, the dialog counts as cancelled. Mode 1's button belongs to mode 0,
// already current, so there is no mode switch that would send something by itself. Checking that
// the dialog opened rules out a click that did nothing.
TEST_F(LightingPage, CancelledColourDialogOfTheCurrentModeSendsNothing) {
    const std::size_t mark = Mark("keyboard");
    Page().FireElement("Mode1 Color");
    EXPECT_TRUE(services.colourDialogOpened);
    EXPECT_TRUE(WireSince(mark).empty());
}

TEST_F(LightingPage, SelectedKeysAreTurnedOffWithOneMapUpload) {
    Customise();
    // Caps Lock gets the same colour but is never selected, so it shows whether the switch-off
    // reaches beyond the selection.
    for (int key : {kTab, kQ, kW, kCapsLock}) keyboard->SetKeyColour(0, key, 0x405060);
    const skin::Rect tab = Key(kTab).main.rect;
    const skin::Rect q = Key(kQ).main.rect;
    // A band from the gap left of Tab over Tab and Q, then W added with Ctrl.
    Band({tab.left - 4, tab.top + 2}, {q.CentreX() + 2, q.bottom - 2});
    EXPECT_TRUE(Key(kTab).checked);
    EXPECT_TRUE(Key(kQ).checked);
    EXPECT_FALSE(Key(kW).checked);
    CtrlClick(kW);
    EXPECT_TRUE(Key(kW).checked);

    const std::size_t mark = Mark("keyboard");
    Page().FireElement("Custom Color9");
    // Three keys change but only one map is sent, because the whole selection is applied before
    // the upload.
    EXPECT_EQ(WireSince(mark), MapUpload(0));
    for (int key : {kTab, kQ, kW}) EXPECT_EQ(keyboard->KeyColour(0, key, false), 0) << key;
    EXPECT_EQ(keyboard->KeyColour(0, kCapsLock, false), 0x405060) << "not selected";
    const auto map = simKeyboard->LiveColourMaps();
    const int led = keyboard->KeyLed(kQ);
    // The low three bits of the LED number give the row and the higher bits the column, with 19
    // entries to a row. LED 10, for instance, is row 2, column 1, so its entry is 2 * 19 + 1 = 39.
    EXPECT_EQ(map[static_cast<std::size_t>((led & 7) * 19 + (led >> 3))], 0);

    // Ctrl-clicking a selected key takes it out of the selection.
    CtrlClick(kW);
    EXPECT_FALSE(Key(kW).checked);
}

TEST_F(LightingPage, AClickSwitchesALitKeyOffAndColoursAnUnlitOne) {
    Customise();
    const std::int32_t selected = lighting::SelectedColour(Profile(), 0);
    // A selected colour of 0 would make colouring a key look the same as switching it off, and the
    // rows could not be told apart.
    ASSERT_NE(selected, 0);
    struct Case {
        const char* what;
        int key;
        std::int32_t colour;
        std::uint8_t flags;
        std::int32_t expected;
    };
    // In the third row the map holds a colour for Caps Lock but flag 0x02 is clear, so the click
    // treats the key as unlit and colours it. With the flag set, the same colour counts as lit and
    // goes to 0.
    const Case cases[] = {
        {"lit key", kQ, 0x112233, 0, 0},
        {"unlit key", kQ, 0, 0, selected},
        // Caps Lock is off and the user never coloured it: the keyboard shows it unlit.
        {"lit Caps Lock, lock off, flag clear", kCapsLock, 0x112233, 0, selected},
        {"lit Caps Lock coloured by the user", kCapsLock, 0x112233, 0x02, 0},
    };
    for (const Case& c : cases) {
        keyboard->SetKeyColour(0, c.key, c.colour);
        // Must come after SetKeyColour, because colouring Caps Lock raises its flag by itself and
        // would overwrite the row's starting value.
        keyboard->SetIndicatorFlags(c.flags);
        // W is selected only as a witness: it is not the key clicked, so it must lose its
        // selection.
        Layout()->SetElementChecked(lighting::kKeyNames[kW], true);
        const std::size_t mark = Mark("keyboard");
        Layout()->FireElement(lighting::kKeyNames[c.key]);
        EXPECT_EQ(keyboard->KeyColour(0, c.key, false), c.expected) << c.what;
        EXPECT_EQ(WireSince(mark), MapUpload(0)) << c.what;
        EXPECT_FALSE(Key(kW).checked) << c.what << ": a plain click clears the selection";
    }
    EXPECT_EQ(keyboard->IndicatorFlags() & 0x02, 0x02) << "the Caps Lock key was coloured";
}

TEST_F(LightingPage, ControlsAreEnabledByTheEffect) {
    struct Case {
        int effect;
        bool random;
        bool speed;
        bool perKey;
    };
    // Effect 0 appears twice because its speed buttons depend on the random setting: off without
    // it, on with it. Effects 1 and 7 have speed regardless, and only effect 9 opens the per-key
    // controls.
    const Case cases[] = {
        {0, false, false, false}, {0, true, true, false},  {1, false, true, false},
        {7, false, true, false},  {9, false, false, true},
    };
    ColourPanelGroup* panel = Lighting().ColourControls();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        // The setting goes into all of mode 0's effect records, so it holds whichever effect the
        // row picks. It has to be written first, because choosing the effect is what updates the
        // controls.
        for (auto& record : Profile().effects[0]) record.random = c.random;
        ChooseEffect(0, c.effect);
        const std::string what = "effect " + std::to_string(c.effect);
        EXPECT_EQ(Page().FindElement("Speed2")->IsActive(), c.speed) << what;
        EXPECT_EQ(Page().FindElement("Custom Color3")->IsActive(), c.perKey) << what;
        EXPECT_EQ(Page().FindElement("Custom Color9")->IsActive(), c.perKey) << what;
        EXPECT_EQ(Page().FindElement("Track Bar B")->IsActive(), c.perKey) << what;
        EXPECT_EQ(Key(kQ).IsActive(), c.perKey) << what;
        EXPECT_EQ(Layout()->rubberBandEnabled, c.perKey) << what;
        EXPECT_EQ(panel->Panel()->isEnabled(), c.perKey) << what;
        EXPECT_EQ(panel->Edit(1)->isEnabled(), c.perKey) << what;
        EXPECT_TRUE(Page().FindElement("Brightness1")->IsActive()) << what;
        // The rainbow on the mode's colour button follows the random setting, not the effect
        // number.
        EXPECT_EQ(Page().FindElement("Mode1 Color")->rainbow, c.random) << what;
    }
}

TEST_F(LightingPage, LeavingCustomizeDropsTheSelectionAndTheIndicatorFlags) {
    Customise();
    keyboard->SetKeyColour(0, kCapsLock, 0x0000FF);
    Layout()->SetElementChecked(lighting::kKeyNames[kQ], true);
    // Colouring Caps Lock in the line above raised a flag. Without one set, the later check for 0
    // would prove nothing.
    ASSERT_NE(keyboard->IndicatorFlags(), 0);
    ChooseEffect(0, 1);
    EXPECT_EQ(keyboard->IndicatorFlags(), 0);
    EXPECT_FALSE(Key(kQ).checked);
    EXPECT_FALSE(Key(kQ).IsActive());
    EXPECT_EQ(keyboard->KeyColour(0, kCapsLock, false), 0x0000FF) << "the map is kept";
}

// The tints come from what the keyboard reports back, not from the profile. A colour set only in
// the program's map therefore stays invisible until a map upload and its read-back.
TEST_F(LightingPage, KeyTintsFollowTheLiveColoursOfTheKeyboard) {
    // Not customised: every lit key shows the mode colour the keyboard reports.
    const std::int32_t modeColour = lighting::EffectRecord(Profile(), 0).Colour();
    keyboard->RefreshKeyColours(true);
    EXPECT_EQ(Key(kQ).colour, static_cast<skin::Colour>(modeColour));
    EXPECT_EQ(Key(kQ).alpha, 100);
    EXPECT_EQ(Layout()->FindElement("KEY_FN")->colour, 0u) << "no LED";

    Customise();
    keyboard->SetKeyColour(0, kW, 0x0A0B0C);
    Page().FireElement("Custom Color2");  // nothing selected: the map stays, no upload
    // Q was unlit, so the click gives it the selected custom colour. The upload carries the
    // complete map, which is how the colour set for W reaches the keyboard too.
    Layout()->FireElement(lighting::kKeyNames[kQ]);
    EXPECT_EQ(Key(kQ).colour, static_cast<skin::Colour>(lighting::SelectedColour(Profile(), 0)));
    EXPECT_EQ(Key(kW).colour, 0x0A0B0Cu) << "uploaded with the map of the click on Q";
}

TEST_F(LightingPage, BrightnessZeroDrawsBlackKeysAndKeepsTheColours) {
    Customise();
    keyboard->SetKeyColour(0, kQ, 0x00FF00);
    Layout()->FireElement(lighting::kKeyNames[kW]);  // uploads the map
    // Confirms that Q is shown lit before the brightness goes to zero, so the black tint below is
    // a real change.
    ASSERT_EQ(Key(kQ).colour, 0x00FF00u);

    Page().FireElement("Brightness1");
    EXPECT_EQ(Key(kQ).colour, 0u);
    EXPECT_EQ(Key(kQ).alpha, 60);
    EXPECT_EQ(Layout()->FindElement("STATE_LED_CAPS_LOCK")->alpha, 60);
    EXPECT_EQ(keyboard->KeyColour(0, kQ, false), 0x00FF00);

    // Q's colour returns without being set again, because zero brightness changed only the drawing
    // and left the map alone.
    Page().FireElement("Brightness3");
    EXPECT_EQ(Key(kQ).colour, 0x00FF00u);
    EXPECT_EQ(Key(kQ).alpha, 80);
}

TEST_F(LightingPage, StateLedsAreDrawnWhenTheLiveKeyColoursCannotBeRead) {
    const std::int32_t modeColour = lighting::EffectRecord(Profile(), 0).Colour();
    keyboard->RefreshKeyColours(true);
    const skin::Colour keyShown = Key(kQ).colour;
    ASSERT_EQ(Layout()->FindElement("STATE_LED_WIN_LOCK")->colour, 0u);

    // Stalls the read that appears on the wire as "fget19", the last one after an upload. It is
    // set before UploadLive because that call does the read-back.
    simKeyboard->Faults().stallFeatureRead = 19;
    Profile().header[0] = 1;  // Windows lock: the keyboard lights its LED
    keyboard->UploadLive(0, false, false);
    // With no live colours to go by, the Windows lock LED is still drawn, in the mode's colour.
    // The keys are left as they were instead of turning black.
    EXPECT_EQ(Layout()->FindElement("STATE_LED_WIN_LOCK")->colour,
              static_cast<skin::Colour>(modeColour));
    EXPECT_EQ(Key(kQ).colour, keyShown) << "the keys keep what they showed";
}

TEST_F(LightingPage, ColourControlsEditTheSelectedCustomColour) {
    Customise();
    // A colour edit reaches the map only through selected keys, so without this there would be no
    // map upload to observe.
    Layout()->SetElementChecked(lighting::kKeyNames[kQ], true);
    ColourPanelGroup* panel = Lighting().ColourControls();
    ASSERT_NE(panel, nullptr);

    // A track bar sends the map at once.
    std::size_t mark = Mark("keyboard");
    Page().SetTrackPosition("Track Bar G", 77);
    Page().FireElement("Track Bar G");
    EXPECT_EQ(WireSince(mark), MapUpload(0));
    // The lowest byte of a colour is red and the next one green, so shifting by 8 isolates the
    // value of "Track Bar G".
    EXPECT_EQ((lighting::SelectedColour(Profile(), 0) >> 8) & 0xFF, 77);
    EXPECT_EQ(panel->Edit(1)->text(), "77");

    // Typing into an edit moves its track bar; the keyboard gets the map 100 ms later (the
    // delayed upload always sends the header with it).
    mark = Mark("keyboard");
    panel->Edit(0)->selectAll();
    // Two keystrokes arrive, so the edit passes through 4 before it reaches 40. Both fall within
    // the delay and end in a single upload.
    QTest::keyClicks(panel->Edit(0), "40");
    EXPECT_EQ(Page().FindElement("Track Bar R")->trackPosition, 40);
    EXPECT_EQ(lighting::SelectedColour(Profile(), 0) & 0xFF, 40);
    EXPECT_EQ(keyboard->KeyColour(0, kQ, false), lighting::SelectedColour(Profile(), 0));
    EXPECT_TRUE(WireSince(mark).empty());
    // Waits for the first transfer and also for the queue to empty; otherwise the comparison could
    // see half a sequence.
    ASSERT_TRUE(
        test::PumpUntil([&] { return !WireSince(mark).empty() && !keyboard->PendingUploads(); }));
    // Header and map share one live session here: one start, one end and one read-back. An
    // immediate header upload followed by a map upload would have two of each.
    EXPECT_EQ(WireSince(mark),
              Join({{"c33", "c5:59@0", "c5:4@59", "fset32", "fget22", "c34"}, kReadBack}));

    // An emptied edit counts as 0 and keeps its empty text while the user types.
    QTest::keyClick(panel->Edit(0), Qt::Key_Backspace);
    // The first Backspace leaves "4" and this one leaves the edit empty.
    QTest::keyClick(panel->Edit(0), Qt::Key_Backspace);
    EXPECT_EQ(panel->Edit(0)->text(), "");
    EXPECT_EQ(Page().FindElement("Track Bar R")->trackPosition, 0);
    EXPECT_EQ(lighting::SelectedColour(Profile(), 0) & 0xFF, 0);
    // Emptying the red edit must not disturb the green value set earlier.
    EXPECT_EQ((lighting::SelectedColour(Profile(), 0) >> 8) & 0xFF, 77);
}

TEST_F(LightingPage, LiveRefreshOnlyWhileNothingIsInTheWay) {
    EXPECT_TRUE(Lighting().LiveRefreshAllowed());
    services.popupOpen = true;
    EXPECT_FALSE(Lighting().LiveRefreshAllowed());
    // Cleared again so that the next refusal can only come from the window not being in front.
    services.popupOpen = false;
    services.inFront = false;
    EXPECT_FALSE(Lighting().LiveRefreshAllowed());
}

TEST_F(LightingPage, RebuiltPageWorksWithNewControls) {
    // SetUp has already built the pages, so this second build replaces them. The panel is fetched
    // afterwards because pointers from the first build would be stale.
    ASSERT_NE(keyboard->BuildPages(VT_BUILT_SKINS_DIR, &services.owner, 0, 0) & 4, 0);
    keyboard->SelectPage(2);
    ASSERT_NE(Layout(), nullptr);
    ColourPanelGroup* panel = Lighting().ColourControls();
    ASSERT_NE(panel, nullptr);
    // Both the colour panel and the layout picture must hang on the new page's surface, not on the
    // one that was replaced.
    EXPECT_EQ(panel->Panel()->parentWidget(), Page().Surface());
    EXPECT_EQ(Layout()->Surface()->parentWidget(), Page().Surface());
    Customise();
    const std::size_t mark = Mark("keyboard");
    Layout()->FireElement(lighting::kKeyNames[kQ]);
    // The exact match also shows that the click is handled once, with no second upload from the
    // replaced controls.
    EXPECT_EQ(WireSince(mark), MapUpload(0));
}

// Key() and the clicks in the other tests use the looked-up element without a null check, so a
// name missing from a layout would crash there. Here it is reported with the layout and the name.
TEST_F(LightingPage, EveryLayoutSkinHasEveryKeyElement) {
    for (int layout = 0; layout < lighting::kLayoutCount; ++layout) {
        Lighting().SetLayout(layout);
        ASSERT_NE(Layout(), nullptr) << layout;
        for (std::string_view name : lighting::kKeyNames)
            EXPECT_NE(Layout()->FindElement(name), nullptr) << layout << " " << name;
        for (std::string_view name : lighting::kStateLedNames)
            EXPECT_NE(Layout()->FindElement(name), nullptr) << layout << " " << name;
    }
}

// The captions must be listed in the order red, green, blue, since entry i is compared with letter
// i of "RGB". A fourth entry would be compared with the literal's terminating null.
TEST_F(LightingPage, TheColourTrackBarsAreLabelled) {
    for (std::size_t i = 0; i < lighting::kTrackBarCaptions.size(); ++i)
        EXPECT_EQ(Page().GetElementText(lighting::kTrackBarCaptions[i]), QString(QChar(u"RGB"[i])));
}

}  // namespace
}  // namespace vt
