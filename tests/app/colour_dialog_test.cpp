// The colour dialog opened from the keyboard's lighting page on the simulated keyboard: live
// previews on the wire, cancel putting the keyboard back byte for byte, OK keeping the choice,
// and user colours kept in their file across a restart.

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"
#include "device/keyboard/lighting_record.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"
#include "skin/center_edit.h"
#include "ui/colour/colour_dialog.h"
#include "ui/controls/colour_panel.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drags with the left button through `points` (fractions of the widget's size) as the window
// system delivers a mouse: to the window, which finds the widget under the pointer. Returns the
// milliseconds the drag took.
qint64 Drag(QWidget* widget, std::initializer_list<QPointF> points) {
    // The handle exists only once the window has been created natively, so the widget must belong
    // to a window that was shown.
    QWindow* window = widget->window()->windowHandle();
    // Turns a fraction into a pixel of the widget and then of its window: 0.2 across a widget 200
    // wide is 40, plus the widget's own offset.
    const auto at = [widget](QPointF f) {
        return widget->mapTo(widget->window(), QPoint(static_cast<int>(f.x() * widget->width()),
                                                      static_cast<int>(f.y() * widget->height())));
    };
    QElapsedTimer took;
    took.start();
    // The press lands on the first point and the release on the last, so the list must not be
    // empty. The loop also moves to the first point, which adds a move without distance.
    QTest::mousePress(window, Qt::LeftButton, {}, at(*points.begin()));
    for (QPointF f : points) QTest::mouseMove(window, at(f));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(*(points.end() - 1)));
    return took.elapsed();
}

// Starts each test with the keyboard alone and its lighting page shown. A test that needs the
// mouse pad calls Start again with the flags the other way round.
class ColourDialogTest : public test::SimulatedApp {
  protected:
    void SetUp() override {
        SimulatedApp::SetUp();
        Start(true, false);
        Window().ShowPage(2);
    }

    // Returns a copy, so a state taken before a change can be compared with the one after it.
    Bytes LiveHeader() {
        const auto live = Sim().Keyboard()->LiveHeader();
        return Bytes(live.begin(), live.end());
    }
    KeyboardDevice& Keyboard() { return dynamic_cast<KeyboardDevice&>(Current()); }

    // Opens the dialog from a colour swatch (the keyboard's first mode by default) and runs
    // `inside` while it is open.
    void RunDialog(const std::function<void(ColourDialog&)>& inside, int page = 2,
                   const char* element = "Mode1 Color") {
        // Set only after `inside` has returned, which tells a dialog that ran from one that never
        // opened.
        bool ran = false;
        // The timer has to be waiting before the swatch is fired: that call returns only when the
        // dialog has closed. `inside` must therefore end with a button that closes it, and the
        // references captured here stay valid meanwhile.
        test::WhenReady(
            [this] {
                ColourDialog* dialog = Window().ColourDialogWindow();
                return dialog && dialog->isVisible();
            },
            [this, &inside, &ran] {
                inside(*Window().ColourDialogWindow());
                ran = true;
            });
        skin::SkinPage* lighting = PageSkin(Current(), page);
        ASSERT_NE(lighting, nullptr);
        lighting->FireElement(element);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(Window().ColourDialogWindow()->IsOpen());
    }

    // The position is set first, so that the handler run by FireElement finds the new value, as
    // after a user's move of the slider.
    static void Slide(skin::SkinPage& page, std::string_view name, int position) {
        page.SetTrackPosition(name, position);
        page.FireElement(name);
    }

    // Gives an empty string when the file does not exist, so a search in it finds nothing and the
    // expectation fails in the ordinary way.
    std::string ColourFile() {
        std::ifstream in(Config() / "customDefineColor.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Changes a colour channel, the brightness and the direction, so that cancel has several parts of
// the header to put back.
TEST_F(ColourDialogTest, CancelPutsTheKeyboardBackByteForByte) {
    const Bytes before = LiveHeader();
    RunDialog([&](ColourDialog& dialog) {
        skin::SkinPage& page = *dialog.Skin();
        Slide(page, "red", 17);
        Slide(page, "Light Bright TrackBar", 1);
        page.FireElement("Direction Left");
        // Without this check the comparison after cancel would also pass if the changes had never
        // reached the keyboard.
        EXPECT_NE(LiveHeader(), before) << "every change is previewed on the wire";
        page.FireElement("BUTTON_CANCEL");
    });
    EXPECT_EQ(LiveHeader(), before);
    EXPECT_FALSE(std::filesystem::exists(Config() / "customDefineColor.txt"))
        << "cancel writes no user colours";
}

// The sliders are set to 17, 34 and 51, which are 0x11, 0x22 and 0x33. The edit shows them red
// first as 112233, while the record holds red in its lowest byte, giving 0x332211.
TEST_F(ColourDialogTest, OkKeepsTheChoiceOnTheKeyboardAndInItsRecord) {
    const Bytes before = LiveHeader();
    Bytes previewed;
    RunDialog([&](ColourDialog& dialog) {
        skin::SkinPage& page = *dialog.Skin();
        Slide(page, "red", 17);
        Slide(page, "green", 34);
        Slide(page, "blue", 51);
        EXPECT_EQ(page.GetElementText("rgb_edit"), "112233");
        EXPECT_EQ(page.GetElementText("red_caption"), "17") << "the channel boxes show numbers";
        // Taken just before OK: closing must leave the header exactly as the last preview set it.
        previewed = LiveHeader();
        page.FireElement("BUTTON_OK");
    });
    EXPECT_NE(LiveHeader(), before);
    EXPECT_EQ(LiveHeader(), previewed);
    EXPECT_EQ(Keyboard().DialogSettings(0).colour, 0x332211);
    // The file is written on OK even though no user cell was stored here. Its text has blue first
    // like the record, so 0000FF is red.
    EXPECT_NE(ColourFile().find("ColorA=0000FF\n"), std::string::npos);
}

// One cell goes by three names here: button UserDef3, file key ColorC and index 2 in Colours().
TEST_F(ColourDialogTest, UserColoursSurviveARestart) {
    RunDialog([&](ColourDialog& dialog) {
        skin::SkinPage& page = *dialog.Skin();
        Slide(page, "red", 0x12);
        Slide(page, "green", 0x34);
        Slide(page, "blue", 0x56);
        const Bytes beforeStore = LiveHeader();
        // Stands in for the Ctrl key. With it held, firing the cell stores the working colour
        // there; after the restart the same cell is fired without it and hands its colour to the
        // dialog.
        dialog.ctrlHeld = [] { return true; };
        page.FireElement("UserDef3");
        dialog.ctrlHeld = nullptr;
        EXPECT_EQ(LiveHeader(), beforeStore) << "storing a user colour previews nothing";
        page.FireElement("BUTTON_OK");
    });
    // Red 0x12, green 0x34 and blue 0x56 make 0x563412, written as six hex digits.
    EXPECT_NE(ColourFile().find("ColorC=563412\n"), std::string::npos) << ColourFile();

    // Starts the application a second time within the test. The configuration folder outlives
    // this, so the cell must come back from its file, and the page has to be shown again.
    Start(true, false);
    Window().ShowPage(2);
    RunDialog([&](ColourDialog& dialog) {
        EXPECT_EQ(dialog.Colours().Colour(2), 0x563412u);
        dialog.Skin()->FireElement("UserDef3");
        EXPECT_EQ(dialog.Working().colour, 0x563412);
        dialog.Skin()->FireElement("BUTTON_EXIT");
    });
}

TEST_F(ColourDialogTest, APanelDragReachesTheWireAfterItsDelay) {
    // The second mode shows a colour of its own: with the first mode's random colour the panel
    // is disabled.
    RunDialog(
        [&](ColourDialog& dialog) {
            // Taken before the drag, so the wait below can tell when the delayed preview arrives.
            const Bytes before = LiveHeader();
            ASSERT_TRUE(dialog.Panel()->Panel()->isEnabled());
            Drag(dialog.Panel()->Panel(), {{0.2, 0.1}, {0.4, 0.3}, {0.6, 0.2}});
            // The working colour already follows the panel when the drag ends; only the preview to
            // the keyboard waits for the delay.
            const std::int32_t dragged = dialog.Working().colour;
            EXPECT_EQ(static_cast<std::uint32_t>(dragged), dialog.Panel()->Colour());
            // Waiting has to run the event loop, since the delayed preview is sent from there.
            EXPECT_TRUE(test::WaitFor([&] { return LiveHeader() != before; }, 30000));
            // Modes count from 0 in the header, so record 1 belongs to the swatch named Mode2.
            EXPECT_EQ(keyboard::ReadModeRecord(LiveHeader(), 1).Colour(), dragged);
            dialog.Skin()->FireElement("BUTTON_OK");
        },
        2, "Mode2 Color");
}

TEST_F(ColourDialogTest, TheMousePadsChosenSwatchOpensItAndCancelRestoresThePad) {
    // Replaces the keyboard run begun in SetUp, so Current() is the mouse pad from here on.
    Start(false, true);
    Window().ShowPage(0);
    skin::SkinPage* page = PageSkin(Current(), 0);
    ASSERT_NE(page, nullptr);
    // This first click only chooses the swatch. RunDialog fires the same element again, and a
    // click on the swatch already chosen opens the dialog.
    page->FireElement("UserDef2");
    const auto live = [this] {
        const auto bytes = Sim().MousePad()->LiveSettings();
        return Bytes(bytes.begin(), bytes.end());
    };
    const Bytes before = live();
    RunDialog(
        [&](ColourDialog& dialog) {
            Slide(*dialog.Skin(), "green", 3);
            // Byte 5 of the pad's settings carries the green channel, so the slider's 3 appears
            // there unchanged while the dialog is still open.
            EXPECT_EQ(live()[5], 3);
            EXPECT_FALSE(dialog.Skin()->FindElement("Play Time Caption")->visible)
                << "the pad has no play time";
            dialog.Skin()->FireElement("BUTTON_CANCEL");
        },
        0, "UserDef2");
    // Compares the whole settings, so cancel must restore more than the green byte. The second run
    // makes the same change and keeps it with OK.
    EXPECT_EQ(live(), before);
    RunDialog(
        [&](ColourDialog& dialog) {
            Slide(*dialog.Skin(), "green", 3);
            dialog.Skin()->FireElement("BUTTON_OK");
        },
        0, "UserDef2");
    EXPECT_EQ(live()[5], 3);
    // The page's own slider has to take over the accepted colour too, not only the pad.
    EXPECT_EQ(page->FindElement("green")->trackPosition, 3);
}

// The dialog on its own, with a record as a device page builds it.
int RunStandalone(ColourDialogSettings& settings, const std::function<void(ColourDialog&)>& inside,
                  std::vector<ColourDialogSettings>* previews = nullptr) {
    // Widgets need an application object, so this comes before the dialog is constructed.
    test::EnsureApplication();
    test::TempDir dir;
    ColourDialog dialog;
    // Queued now and run once ChooseColour spins its event loop. `inside` has to close the dialog,
    // or that call does not return.
    QTimer::singleShot(0, &dialog, [&] { inside(dialog); });
    const std::string skins =
        (std::filesystem::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string();
    // The result tells how the dialog was closed: 1 after BUTTON_OK and 2 after BUTTON_EXIT. The
    // callback collects each previewed record, or drops it when the caller gave no list.
    return dialog.ChooseColour(QString::fromStdString(skins), "skin_colorEx_choice.ini", settings,
                               dir / "customDefineColor.txt", QRect(0, 0, 800, 600),
                               [previews](const ColourDialogSettings& shown) {
                                   if (previews) previews->push_back(shown);
                               });
}

// The same two buttons serve both axes with opposite meanings: Right gives 0 for a horizontal
// effect and 1 for a vertical one, Left the reverse.
TEST(ColourDialogAlone, DirectionFollowsTheArrowsTheEffectShows) {
    struct Case {
        bool vertical;
        const char* button;
        int direction;
    };
    for (const Case& c : {Case{false, "Direction Right", 0}, Case{false, "Direction Left", 1},
                          Case{true, "Direction Right", 1}, Case{true, "Direction Left", 0}}) {
        ColourDialogSettings settings;
        settings.hasDirection = 1;
        settings.directionVertical = c.vertical;
        // Starts from the opposite value, for example 1 where 0 is expected, so the test passes
        // only if the button changed it.
        settings.direction = static_cast<std::uint8_t>(1 - c.direction);
        EXPECT_EQ(RunStandalone(settings,
                                [&](ColourDialog& dialog) {
                                    dialog.Skin()->FireElement(c.button);
                                    dialog.Skin()->FireElement("BUTTON_OK");
                                }),
                  1);
        EXPECT_EQ(settings.direction, c.direction) << c.vertical << " " << c.button;
    }
}

// The special cell sets a flag in the record and leaves the colour alone. It is fired twice, first
// with Ctrl reported as held and then without.
TEST(ColourDialogAlone, TheSpecialCellKeepsTheColourAndTakesNoCtrlClick) {
    ColourDialogSettings settings;
    settings.customPage = 1;
    settings.colour = 0x00AA00;
    settings.hasSpecialCell = 1;
    std::vector<ColourDialogSettings> previews;
    EXPECT_EQ(RunStandalone(
                  settings,
                  [&](ColourDialog& dialog) {
                      dialog.ctrlHeld = [] { return true; };
                      dialog.Skin()->FireElement("UserDef9");
                      EXPECT_EQ(dialog.Working().specialChosen, 0) << "Ctrl on it does nothing";
                      dialog.ctrlHeld = [] { return false; };
                      dialog.Skin()->FireElement("UserDef9");
                      EXPECT_EQ(dialog.Working().specialChosen, 1);
                      // With the special cell chosen there is no colour to append to the user
                      // cells, so that button must be off.
                      EXPECT_FALSE(dialog.Skin()->FindElement("AppendToUser")->enabled);
                      dialog.Skin()->FireElement("BUTTON_OK");
                  },
                  &previews),
              1);
    EXPECT_EQ(settings.specialChosen, 1);
    EXPECT_EQ(settings.colour, 0x00AA00);
    // The Ctrl click must not add a preview of its own; a third entry here would mean that it did.
    ASSERT_EQ(previews.size(), 2u) << "the opening and the special cell";
}

// Two fields decide the row: a maximum of 0 hides it, and only an editable play time gets an edit.
// A maximum of 9999 that is not editable therefore shows the row, disabled and without an edit.
TEST(ColourDialogAlone, ThePlayTimeRowShowsWhatTheRecordOffers) {
    struct Case {
        bool editable;
        int maximum;
        int time;
        bool shown;
        const char* text;  // in the edit; null: no edit
    };
    for (const Case& c : {Case{true, 9999, 0, true, "0"}, Case{true, 255, 7, true, "7"},
                          Case{false, 9999, 5, true, nullptr}, Case{false, 0, 0, false, nullptr}}) {
        ColourDialogSettings settings;
        settings.playTimeEditable = c.editable;
        settings.playTimeMax = c.maximum;
        settings.playTime = c.time;
        RunStandalone(settings, [&](ColourDialog& dialog) {
            const skin::SkinButton* box = dialog.Skin()->FindElement("Play Time UpDownBox");
            EXPECT_EQ(box->visible, c.shown) << c.maximum;
            EXPECT_EQ(dialog.Skin()->FindElement("Play Time Caption")->visible, c.shown);
            EXPECT_EQ(box->enabled, c.editable);
            // The edit must exist exactly when the case names a text. Stopping here on a mismatch
            // keeps the next lines from using a null edit.
            ASSERT_EQ(dialog.PlayTimeEdit() != nullptr, c.text != nullptr);
            if (c.text) {
                EXPECT_EQ(dialog.PlayTimeEdit()->text(), c.text);
            }
            dialog.Skin()->FireElement("BUTTON_CANCEL");
        });
    }
}

TEST(ColourDialogAlone, DisabledControlsLookDisabled) {
    // Colours as 0x00BBGGRR; whether one is within `slack` of another in every channel.
    const auto near = [](std::uint32_t a, std::uint32_t b, int slack) {
        // Shifts 0, 8 and 16 compare red, green and blue in turn; the top byte is left out.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                         static_cast<int>((b >> shift) & 0xFF)) > slack)
                return false;
        return true;
    };
    // QRgb has red above blue, so the channels are swapped: orange with red 255, green 64 and blue
    // 0 becomes 0x0040FF.
    const auto bgr = [](QRgb p) {
        return static_cast<std::uint32_t>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
    };
    // The two flags disable different things: a custom page the standard cells, the special cell
    // the panel and its edits. The middle case separates them, with the cells off and the panel
    // still usable.
    struct Case {
        bool customPage;
        bool special;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        ColourDialogSettings settings;
        settings.customPage = c.customPage;
        settings.colour = 0x808080;
        settings.hasSpecialCell = 1;
        settings.specialChosen = c.special;
        RunStandalone(settings, [&](ColourDialog& dialog) {
            const skin::SkinPage& page = *dialog.Skin();
            // An unchosen standard cell: its colour in full only while it can be chosen.
            const skin::Rect cell = page.FindElement("[0][1]")->textRect;
            // Read from the middle of the cell, away from its border, so that the comparison can
            // ask for an exact match.
            const QRgb shown = page.PageBitmap().pixel(cell.CentreX(), cell.CentreY());
            EXPECT_EQ(near(bgr(shown), 0x0040FF, 0), !c.customPage) << c.customPage;
            // The panel's top left corner is full red while it can be used.
            const QImage panel = dialog.Panel()->Panel()->grab().toImage();
            // Up to 8 levels of difference per channel are allowed, because the corner belongs to
            // a gradient: 0x0800F8 would still count as red.
            EXPECT_EQ(near(bgr(panel.pixel(0, 0)), 0x0000FF, 8), !c.special) << c.special;
            // The edit's text is white while it can be used.
            const QImage edit = dialog.Panel()->Edit(0)->grab().toImage();
            // Searches for the brightest pixel because the position of the glyphs depends on the
            // font; one pixel above 0xE0 is enough to show white text.
            int brightest = 0;
            for (int y = 0; y < edit.height(); ++y)
                for (int x = 0; x < edit.width(); ++x)
                    brightest = std::max(brightest, qGray(edit.pixel(x, y)));
            EXPECT_EQ(brightest > 0xE0, !c.special) << c.special << " " << brightest;
            dialog.Skin()->FireElement("BUTTON_CANCEL");
        });
    }
}

TEST(ColourDialogAlone, PushedValuesAreTakenWhereThePushOffersThem) {
    ColourDialogSettings settings;
    // Everything is on offer in the dialog's own record, so whatever is refused below is refused
    // because of the push.
    settings.speedEnabled = settings.brightEnabled = settings.hasDirection = 1;
    settings.speedMax = 2;
    settings.brightMax = 3;
    RunStandalone(settings, [](ColourDialog& dialog) {
        // A pushed record carries its own enable flags. Brightness 3 comes with its flag and is
        // taken, while speed 2 comes without one and must leave the dialog's 0 alone.
        ColourDialogSettings pushed;
        pushed.brightEnabled = 1;
        pushed.bright = 3;
        pushed.speed = 2;  // no speed in this push
        dialog.LiveUpdate(pushed);
        EXPECT_EQ(dialog.Working().bright, 3);
        EXPECT_EQ(dialog.Working().speed, 0);
        // The slider has to move along with the value, or the page would show a brightness other
        // than the working one.
        EXPECT_EQ(dialog.Skin()->FindElement("Light Bright TrackBar")->trackPosition, 3);
        dialog.Skin()->FireElement("BUTTON_CANCEL");
    });
}

TEST(ColourDialogAlone, APanelDragPreviewsOnceAfterItsLastMove) {
    ColourDialogSettings settings;
    settings.customPage = 1;
    settings.colour = 0x0000FF;
    std::vector<ColourDialogSettings> previews;
    RunStandalone(
        settings,
        [&](ColourDialog& dialog) {
            QWidget* panel = dialog.Panel()->Panel();
            // The duration decides which counts can be checked. On a slow machine the delay may
            // run out between two moves and send a preview in mid-drag, which is no error.
            const qint64 took = Drag(panel, {{0.1, 0.1}, {0.3, 0.2}, {0.5, 0.4}, {0.7, 0.1}});
            // Moves closer together than the delay leave nothing but the opening preview.
            if (took < ColourDialog::kPanelPreviewDelayMs) {
                EXPECT_EQ(previews.size(), 1u);
            }
            EXPECT_TRUE(test::WaitFor([&] { return previews.size() > 1; }, 30000));
            // Waits well past the delay, so that a second preview caused by the same drag would
            // have arrived before the count.
            QTest::qWait(3 * ColourDialog::kPanelPreviewDelayMs);
            if (took < ColourDialog::kPanelPreviewDelayMs) {
                // One preview from the opening and one for the whole drag.
                EXPECT_EQ(previews.size(), 2u);
            }
            // Holds however slow the drag was: the last preview carries the final colour and not
            // one from the way there.
            EXPECT_EQ(previews.back().colour, dialog.Working().colour);
            EXPECT_NE(previews.back().colour, 0x0000FF);
            dialog.Skin()->FireElement("BUTTON_EXIT");
        },
        &previews);
}

// A device knows only what was previewed to it, so leaving without OK has to preview the caller's
// record again, which is what puts the device back.
TEST(ColourDialogAlone, CancelPreviewsTheCallersRecordOnceMore) {
    ColourDialogSettings settings;
    settings.customPage = 1;
    settings.colour = 0x010203;
    std::vector<ColourDialogSettings> previews;
    EXPECT_EQ(RunStandalone(
                  settings,
                  [](ColourDialog& dialog) {
                      dialog.Skin()->SetTrackPosition("red", 200);
                      dialog.Skin()->FireElement("red");
                      dialog.Skin()->FireElement("BUTTON_EXIT");
                  },
                  &previews),
              2);
    // The opening, the red slider and the restoring preview.
    ASSERT_EQ(previews.size(), 3u);
    // Red 200 is 0xC8 and replaces only the lowest byte: 0x010203 becomes 0x0102C8.
    EXPECT_EQ(previews[1].colour, 0x0102C8);
    EXPECT_EQ(previews.back().colour, 0x010203);
    EXPECT_EQ(settings.colour, 0x010203);
}

}  // namespace
}  // namespace vt
