// Checks the built skins against what the program looks up: every element name the code finds
// by name is present exactly, every picture a skin file or the code names exists and has the
// size the code relies on.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "skin/picture_name.h"
#include "skin_file.h"
#include "ui/colour/colour_dialog_names.h"
#include "ui/pages/keyboard/lighting_names.h"
#include "ui/pages/mousepad/pad_page_data.h"

namespace fs = std::filesystem;
using vt::test::ReadSkinFile;
using vt::test::SkinFile;

namespace {

// Both folders are fixed at build time. Skin files and their pictures are read under kSkins;
// kProgram serves only the two .ico files near the end.
const fs::path kSkins = VT_BUILT_SKINS_DIR;
const fs::path kProgram = VT_PROGRAM_DIR;

// Both ends are included, and the suffix follows the number: Numbered("Profile", 1, 5, "_1") gives
// "Profile1_1" to "Profile5_1". A last below first gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last,
                                  const std::string& suffix = {}) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

// Keeps the order of the parts and does not remove repeats; a name that comes twice is merely
// looked up twice.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The names the code keeps in its name tables.
template <std::size_t N>
std::vector<std::string> Names(const std::array<std::string_view, N>& names) {
    // The range constructor is used because a std::string is not made implicitly from a
    // string_view. The strings own their text, so the result does not depend on the table.
    return {names.begin(), names.end()};
}
// For tables whose entries hold more than a name: only the element field of each entry is taken.
template <class Entry, std::size_t N>
std::vector<std::string> ElementsOf(const std::array<Entry, N>& captions) {
    std::vector<std::string> out;
    for (const Entry& c : captions) out.emplace_back(c.element);
    return out;
}

// The 119 key elements by index, as the key-to-LED table orders them.
const std::vector<std::string> kKeyNames = Names(vt::lighting::kKeyNames);
// Looked up in every layout file beside the key names. The tint and overlap checks go through all
// elements of a layout, so these LEDs must pass them like the keys.
const std::vector<std::string> kStateLeds = Names(vt::lighting::kStateLedNames);

// Colour controls shared by the light-sync page and the mouse pad's page.
const std::vector<std::string> kColourControls = Join({{"Light Effect Caption",
                                                        "Light Effect Select",
                                                        "Light Speed Caption",
                                                        "Light Speed Slow Caption",
                                                        "Light Speed Fast Caption",
                                                        "Light Speed TrackBar",
                                                        "Light Bright Caption",
                                                        "Light Bright Bright Caption",
                                                        "Light Bright TrackBar",
                                                        "Led Setup Caption",
                                                        "Led RGB Mode Caption",
                                                        "Led Single Mode Caption",
                                                        "Led RGB Mode",
                                                        "Led Single Mode",
                                                        "red",
                                                        "green",
                                                        "blue",
                                                        "red_edit",
                                                        "green_edit",
                                                        "blue_edit",
                                                        "color_select",
                                                        "color_select_bar"},
                                                       Numbered("UserDef", 1, 9)});

// Every mode of the key-function editor: its title and closing buttons.
const std::vector<std::string> kEditorFrame = {"Caption Title", "BUTTON_OK", "BUTTON_CANCEL",
                                               "BUTTON_EXIT"};
// Joined to the frame for both skin_fire_button.ini and skin_fire_click.ini, so a name added here
// is demanded of both files.
const std::vector<std::string> kRepeatEditor = {
    "Caption Button", "btn",   "Caption Speed",      "speed",
    "Caption Times",  "times", "Caption Speed Range"};

// The file is given relative to the skins folder, with its subfolder where it has one. The names
// are a minimum: a skin may hold further elements without failing.
struct SkinNames {
    std::string file;
    std::vector<std::string> names;
};

// Names must match to the letter, including case and spaces, because Find compares whole strings.
// A file entered here also comes under the general checks through AllSkinFiles, so it needs a
// Normal sheet, the four state sheets and their double-size pictures as well as its elements.
const std::vector<SkinNames>& ExpectedNames() {
    static const std::vector<SkinNames> table = {
        {"skin_main.ini", Join({{"Min",
                                 "Exit",
                                 "Ok",
                                 "Apply",
                                 "Cancel",
                                 "Help",
                                 "Web1",
                                 "Page Pos",
                                 "Language",
                                 "Prev Device Page",
                                 "Next Device Page",
                                 "Profile Select",
                                 "Profile Management",
                                 "Profile Management-1",
                                 "Update Tool",
                                 "Device Select Popup",
                                 "RESET DEFAULT",
                                 "Device Caption1",
                                 "Device Caption",
                                 "Page Caption",
                                 "SW/FW Version",
                                 "SW Version",
                                 "HW Version",
                                 "RESET DEFAULT String",
                                 "Device Image"},
                                Numbered("Page", 1, 4),
                                Numbered("Macro Group", 1, 3)})},
        {"skin_main_synchronize.ini",
         Join({kColourControls,
               {"Light Bright Off Caption", "Device Icon Keyboard", "Device Icon Mouse",
                "Device Icon MousePad", "Device Icon Headset", "Device Icon Speaker",
                "Device Icon Chassis", "Device Icon Fan", "Device Icon Hub"}})},
        {"skin_message.ini",
         {"Caption Title", "Caption Message", "Caption Message1", "BUTTON_OK", "BUTTON_CANCEL"}},
        {"skin_colorEx_choice.ini",
         [] {
             using namespace vt::colour_dialog;
             // The using directive stays inside this lambda because kSpeedBar and kBrightBar exist
             // both here and in the mouse pad's namespace further down; at file level the two
             // would clash. Only the first of the OK and Cancel names is demanded of this file,
             // the entry at index 0.
             return Join(
                 {{"Caption Color Control", "BUTTON_EXIT", "color_select", "color_select_bar",
                   "Light Speed Caption", "Light Bright Caption", "Direction Caption",
                   std::string(kDirectionArea), std::string(kCurrentColour), std::string(kRgbText),
                   std::string(kAppend), std::string(kSpeedBar), std::string(kBrightBar),
                   std::string(kOkNames[0]), std::string(kCancelNames[0])},
                  Names(kPageRadios),
                  Names(kStandardCells),
                  Names(kChannelBars),
                  Names(kChannelCaptions),
                  Names(kChannelEdits),
                  Names(kUserCells),
                  Names(kDirections),
                  Names(kPlayTimeRow)});
         }()},
        {"skin_profile_manager.ini",
         Join({{"Caption Title", "Caption Profile List", "Caption Profile Item",
                "Caption Profile Name", "Caption Hint Profile Name", "Caption Profile Path",
                "Profile name", "Gaming path to executeable", "browser1", "BUTTON_OK",
                "BUTTON_CANCEL", "BUTTON_EXIT", "Profile Apply", "Import", "Export"},
               Numbered("Profile", 1, 5),
               Numbered("Profile", 1, 5, "_1")})},
        {"skin_message_notice.ini",
         {"Caption Title", "Caption Message", "Caption Message1", "BUTTON_OK1"}},
        {"skin_update_exe.ini",
         {"Caption Title", "Caption Path", "local file name", "Borwse", "Close", "ProgressBar",
          "Caption State", "Caption Download FileName", "Caption Hint"}},
        {"skin_macro_manager.ini",
         {"Caption Title",
          "Edit_Macro_Name",
          "BUTTON_New",
          "BUTTON_Delete",
          "BUTTON_List_MacroName",
          "BUTTON_ImportMacro",
          "BUTTON_ExportMacro",
          "Caption Key SeqEx NO",
          "Caption Key SeqEx Device",
          "Caption Key SeqEx Action",
          "Caption Key SeqEx Key",
          "BUTTON_List_key_sequence_ex",
          "BUTTON_List_key_sequence_ex_No",
          "BUTTON_List_key_sequence_ex_Device",
          "BUTTON_List_key_sequence_ex_Action",
          "BUTTON_List_key_sequence_ex_Key",
          "Macro_Item_Insert",
          "Insert_Delay",
          "Macro_Item_Delete",
          "Macro_Item_Delete_All",
          "Macro_Item_Up",
          "Macro_Item_Down",
          "BUTTON_Start_Record",
          "BUTTON_Delay_ON",
          "BUTTON_Delay_OFF",
          "BUTTON_Delay_ON_FIXED",
          "Edit_Fixed_Delay",
          "Record Before",
          "Record After",
          "Caption Insert Option",
          "BUTTON_LoopTimes",
          "BUTTON_LoopTimes_Until_Press",
          "BUTTON_LoopTimes_Until_Release",
          "Edit_Times",
          "Page Insert Option",
          "Macro_Select",
          "BUTTON_OK",
          "BUTTON_CANCEL",
          "BUTTON_EXIT"}},
        {"skin_macro_insert.ini",
         {"Insert Mode Select", "BUTTON_Start_Record", "BUTTON_Delay_ON", "BUTTON_Delay_OFF",
          "BUTTON_Delay_ON_FIXED", "Edit_Fixed_Delay", "BUTTON_OK", "BUTTON_CANCEL"}},
        {"skin_macro_insert_delay.ini", {"Caption Delay Fixed", "Edit_Insert_Delay"}},
        {"skin_update_hint.ini",
         Join({{"Caption Title", "Cancel", "Download", "Update"}, Numbered("DeviceSel", 1, 8)})},
        {"HVK205/skin_button.ini",
         Join({{"Image Area", "Macro Manager", "RESET DEFAULT", "Game Mode", "RESET DEFAULT String",
                "Keyboard Mode Caption", "Std Keyboard Caption", "Bmp Keyboard Caption",
                "Keyboard Option Win Lock Caption", "Keyboard Option WASD Change Caption",
                "Keyboard Mode State Caption", "GMode Lock State Caption", "Std Keyboard",
                "Bmp Keyboard", "Keyboard Option Win Lock", "Keyboard Option WASD Change"},
               Numbered("Btn", 1, 5)})},
        {"HVK205/skin_sensitivity.ini",
         {"Image Area", "POLLING RATE", "REPEAT Delay1", "REPEAT Delay2", "REPEAT Delay4",
          "REPEAT Delay8", "REPEAT RATE", "POLLING RATE str", "REPEAT Delay str", "REPEAT RATE str",
          "REPEAT RATE Low str", "REPEAT RATE High str", "REPEAT TEST str",
          "REPEAT TEST script str", "REPEAT TEST"}},
        {std::string(vt::lighting::kPageSkinFile),
         [] {
             using namespace vt::lighting;
             // The names come from the lighting tables themselves, so an entry added to one of
             // these arrays is demanded of the skin without a change here. A new array has to be
             // joined by hand. kTrackBarCaptions is not in this list; the test for the letters
             // beside the track bars looks those up.
             return Join({{std::string(kKeyboardPosition), std::string(kColourPanel),
                           std::string(kColourPanelTrackBar)},
                          Names(kSectionCaptions),
                          Names(kSpeeds),
                          Names(kSpeedCaptions),
                          Names(kTrackBars),
                          Names(kEdits),
                          Names(kModes),
                          Names(kModeCaptions),
                          Names(kModeEffectSelectors),
                          Names(kModeEffectCaptions),
                          Names(kModeColours),
                          Names(kBrightnesses),
                          Names(kBrightnessCaptions),
                          Names(kCustomColours)});
         }()},
        {"HVK205/skin_pop_option.ini",
         {"TITLE String", "BUTTON_OK", "BUTTON_CANCEL", "Caption Keyboard Mode",
          "Keyboard Mode Std", "Keyboard Mode Game", "Option Disable Alt + Tab",
          "Option Disable Alt + F4", "Option Disable Win Key", "Option Exchange wasd"}},
        {"skin_shortcut.ini", Join({kEditorFrame,
                                    {"None", "Caption None", "Caption Single Key", "Single Key",
                                     "Ctrl", "Shift", "Alt", "Win+"}})},
        {"skin_fire_button.ini", Join({kEditorFrame, kRepeatEditor})},
        {"skin_fire_click.ini", Join({kEditorFrame, kRepeatEditor})},
        {"skin_select_macro.ini",
         Join(
             {kEditorFrame,
              {"Caption Macro Select", "Macro Select", "Repeat Times", "Caption Repeat Times",
               "Repeat Always", "Caption Repeat Always", "Repeat Break", "Caption Repeat Break"}})},
        {"skin_ayc_mouse_smartkey_delay.ini",
         Join({kEditorFrame, {"Smart Key String1", "Smart Key", "Smart Key String2"}})},
        {"HVM205/skin_lighting.ini",
         [] {
             using namespace vt::pad_page;
             // kCaptions holds entries and not bare names, so it goes through ElementsOf while the
             // other arrays go through Names.
             return Join(
                 {{std::string(kEffectSelect), std::string(kSpeedBar), std::string(kBrightBar),
                   std::string(kResetSingle), std::string(kColourField), std::string(kColourBar)},
                  Names(kModePair),
                  Names(kDirectionPair),
                  Names(kUserColours),
                  Names(kComponentBars),
                  Names(kComponentEdits),
                  ElementsOf(kCaptions)});
         }()},
    };
    return table;
}

// The suffix builds the names of the layout's pictures, and iso decides which keys must lie on the
// sheet and which must lie off it.
struct Layout {
    std::string suffix;
    std::string file;
    bool iso;
};

// US is the only layout here with iso false. US1 counts as ISO despite its name, so KEY_ENTER_EXT
// is demanded of it and KEY_BACK_OBLIQUELINE has to lie off its sheet.
const std::vector<Layout> kLayouts = {
    {"US", "HVK205/skin_keyboard.ini", false},     {"UK", "HVK205/skin_keyboard_UK.ini", true},
    {"FRA", "HVK205/skin_keyboard_FRA.ini", true}, {"GER", "HVK205/skin_keyboard_GER.ini", true},
    {"ITA", "HVK205/skin_keyboard_ITA.ini", true}, {"SPA", "HVK205/skin_keyboard_SPA.ini", true},
    {"US1", "HVK205/skin_keyboard_US1.ini", true}};

// Tests that hold for any skin go through this list, so a file entered in either table is covered
// by them with no further change.
std::vector<std::string> AllSkinFiles() {
    std::vector<std::string> files;
    for (const auto& s : ExpectedNames()) files.push_back(s.file);
    for (const auto& l : kLayouts) files.push_back(l.file);
    return files;
}

// The picture a name stands for, as the program finds it (the built skins hold PNGs under the
// bitmap names).
QImage Picture(const fs::path& path) {
    // A file that is missing or unreadable gives a null image and no error. Callers have to test
    // isNull() or compare the size, which is 0 x 0 for a null image.
    return QImage(QString::fromStdString(vt::skin::PictureFile(path.string())));
}

// The failure is recorded here but does not stop the test, as an ASSERT cannot be used in a
// function that returns a value. The caller goes on with an empty skin, in which Find gives
// nullptr for every name.
SkinFile MustRead(const std::string& file) {
    auto skin = ReadSkinFile(kSkins, file);
    EXPECT_TRUE(skin.has_value()) << file << " was not built";
    return skin.value_or(SkinFile{});
}

// The skin must name a Normal sheet: at() throws when the key is absent, which fails the whole
// test that called this.
QSize NormalSize(const SkinFile& skin) {
    return Picture(skin.folder / skin.screen.at("Normal")).size();
}

// Pictures the code paints into an element: the size of that element.
void ExpectPictureFits(const fs::path& path, const QSize& size) {
    // An ASSERT leaves only the function it stands in, so a missing picture ends this call while
    // the calling test goes on to the next picture. The null check comes first so that a missing
    // file is reported as such and not as a wrong size.
    const QImage image = Picture(path);
    ASSERT_FALSE(image.isNull()) << path << " is missing or unreadable";
    EXPECT_EQ(image.size(), size) << path;
}

}  // namespace

TEST(SkinManifest, EveryNameTheCodeLooksUpIsPresentExactly) {
    // The first loop covers the table of fixed names, the second the layouts, whose names are the
    // same for all of them apart from KEY_ENTER_EXT.
    for (const SkinNames& expected : ExpectedNames()) {
        const SkinFile skin = MustRead(expected.file);
        for (const std::string& name : expected.names) {
            EXPECT_NE(skin.Find(name), nullptr) << expected.file << " lacks \"" << name << "\"";
        }
    }
    for (const Layout& layout : kLayouts) {
        const SkinFile skin = MustRead(layout.file);
        for (const std::string& name : kKeyNames)
            EXPECT_NE(skin.Find(name), nullptr) << layout.file << " " << name;
        for (const std::string& name : kStateLeds)
            EXPECT_NE(skin.Find(name), nullptr) << layout.file << " " << name;
        // This works in both directions: an ISO layout without the element fails, and so does the
        // US layout if it has one. Other keys that a layout lacks may still be listed, but the
        // test of the layout keys wants them off the sheet.
        EXPECT_EQ(skin.Find("KEY_ENTER_EXT") != nullptr, layout.iso) << layout.file;
    }
}

TEST(SkinManifest, ConfirmingButtonsComeBeforeApplyAndCancelIsLast) {
    // Each window's buttons left to right, in the one order every window keeps.
    const struct {
        const char* file;
        std::vector<std::string> order;
    } windows[] = {
        {"skin_main.ini", {"Ok", "Apply", "Cancel"}},
        {"skin_profile_manager.ini", {"BUTTON_OK", "Profile Apply", "BUTTON_CANCEL"}},
        {"skin_update_hint.ini", {"Update", "Download", "Cancel"}},
        {"skin_message.ini", {"BUTTON_OK", "BUTTON_CANCEL"}},
        {"skin_colorEx_choice.ini", {"BUTTON_OK", "BUTTON_CANCEL"}},
        {"skin_macro_manager.ini", {"BUTTON_OK", "BUTTON_CANCEL"}},
    };
    // Each skin is kept in a named variable while its elements are used, since Find returns a
    // pointer into the skin's own list.
    for (const auto& w : windows) {
        const SkinFile skin = MustRead(w.file);
        // Starting at -1 lets the first button sit at x = 0. After that each left edge has to be
        // greater than the one before, so two buttons stacked at the same x fail as well. Only
        // left edges are compared, not widths or rows.
        int left = -1;
        for (const std::string& name : w.order) {
            const auto* e = skin.Find(name);
            ASSERT_NE(e, nullptr) << w.file << " " << name;
            EXPECT_GT(e->rect.left(), left) << w.file << " " << name;
            left = e->rect.left();
        }
    }
}

TEST(SkinManifest, TheColourTrackBarsHaveTheirLetterBeforeThem) {
    const SkinFile skin = MustRead("HVK205/skin_lighting.ini");
    // The two arrays are paired by index, so kTrackBarCaptions[i] must be the letter of
    // kTrackBars[i]. Reordering one of them alone would compare a bar with the wrong letter.
    for (std::size_t i = 0; i < vt::lighting::kTrackBars.size(); ++i) {
        const auto* bar = skin.Find(std::string(vt::lighting::kTrackBars[i]));
        const auto* letter = skin.Find(std::string(vt::lighting::kTrackBarCaptions[i]));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(letter, nullptr);
        // The letter must end where the bar begins or earlier. The check after it takes the
        // letter's middle column and the bar's middle row: with a bar at y 100 to 119 the letter
        // has to cover row 109, though its own top and height may differ.
        EXPECT_LE(letter->rect.right(), bar->rect.left());
        EXPECT_TRUE(
            letter->rect.contains(QPoint(letter->rect.center().x(), bar->rect.center().y())));
    }
}

TEST(SkinManifest, LinesAreWholeAndNamesUnique) {
    for (const std::string& file : AllSkinFiles()) {
        const SkinFile skin = MustRead(file);
        // The engine leaves a BUTTONPOS entry out without a word, so the count of entries against
        // elements is what brings a broken line to light.
        EXPECT_EQ(skin.droppedLines, 0) << file;
        for (std::size_t i = 0; i < skin.elements.size(); ++i) {
            // This has to be a reference: the check below compares addresses, and a copy would
            // never be the element that Find returns.
            const auto& e = skin.elements[i];
            // Find gives the first element of a name. If entries 3 and 7 share one, entry 3 passes
            // and entry 7 fails, because the address that comes back is that of entry 3.
            EXPECT_EQ(skin.Find(e.name), &e) << file << " names \"" << e.name << "\" twice";
            // QRect::contains is also false for a null rectangle, so a text area of 0 x 0 fails
            // just like one that sticks out.
            EXPECT_TRUE(e.rect.contains(e.textRect)) << file << " " << e.name << ": text outside";
        }
    }
}

TEST(SkinManifest, EverySheetAndMaskExistsAtTheNormalSize) {
    for (const std::string& file : AllSkinFiles()) {
        const SkinFile skin = MustRead(file);
        // NormalSize reads the Normal name with at(), so its presence has to be established first.
        ASSERT_TRUE(skin.screen.count("Normal")) << file;
        const QSize size = NormalSize(skin);
        ASSERT_TRUE(size.isValid()) << file << ": Normal sheet unreadable";
        // Goes through the pictures the file gives, including Normal itself, the tint mask and the
        // window mask. They must share one size, since an element's rectangle is applied to each
        // of them without scaling.
        for (const auto& [key, name] : skin.screen) {
            // Names are resolved against the skin file's own folder, so one with a separator in it
            // would point to another folder.
            EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << file << ": " << name;
            const QImage image = Picture(skin.folder / name);
            ASSERT_FALSE(image.isNull()) << file << ": " << key << " picture " << name;
            EXPECT_EQ(image.size(), size) << file << ": " << key;
            // Only 24 and 32 bits a pixel are accepted; a picture that loads with an 8-bit palette
            // fails here.
            EXPECT_EQ(image.depth() == 24 || image.depth() == 32, true);
            // drawn again at twice the size for scaled screens; the window's shape is set in
            // page pixels from the mask alone
            const fs::path stem = fs::path(name).stem();
            const QImage twice = Picture(skin.folder / (stem.string() + "@2x.png"));
            // A null image has the size 0 x 0, so for the Mask this demands that no double-size
            // picture exists. For the other keys a 300 x 200 sheet needs one of 600 x 400.
            EXPECT_EQ(twice.size(), key == "Mask" ? QSize(0, 0) : size * 2) << file << ": " << key;
        }
        // Only presence is tested here, as the loop above has already checked the size of every
        // picture that is named. ColorMask and Mask are left out because not every skin needs
        // them; the tests that use them ask for them.
        for (const char* sheet : {"Over", "Down", "Disable", "Hide"}) {
            EXPECT_TRUE(skin.screen.count(sheet)) << file << " has no " << sheet << " sheet";
        }
    }
}

TEST(SkinManifest, WindowMasksCutOnlyTheCorners) {
    for (const char* file :
         {"skin_main.ini", "skin_message.ini", "skin_message_notice.ini", "skin_update_hint.ini",
          "HVK205/skin_pop_option.ini", "skin_shortcut.ini", "skin_fire_button.ini",
          "skin_fire_click.ini", "skin_select_macro.ini", "skin_ayc_mouse_smartkey_delay.ini",
          "skin_macro_manager.ini", "skin_colorEx_choice.ini", "skin_profile_manager.ini"}) {
        // The skins are looked through one by one, and a missing Mask ends the test at that file,
        // so later files are not reported until it is there.
        const SkinFile skin = MustRead(file);
        ASSERT_TRUE(skin.screen.count("Mask")) << file;
        const QImage mask = Picture(skin.folder / skin.screen.at("Mask"));
        // White marks what is cut away. qRgb sets full alpha, and pixel() returns alpha as well,
        // so the comparison covers all four channels.
        const QRgb cut = qRgb(255, 255, 255);
        // Four samples stand for the whole shape: two opposite corners have to be cut, while the
        // centre and the middle of the top edge have to stay. The top edge sample catches a mask
        // that removes a border all the way round.
        EXPECT_EQ(mask.pixel(0, 0), cut) << file;
        EXPECT_EQ(mask.pixel(mask.width() - 1, mask.height() - 1), cut) << file;
        EXPECT_NE(mask.pixel(mask.width() / 2, mask.height() / 2), cut) << file;
        EXPECT_NE(mask.pixel(mask.width() / 2, 0), cut) << file;
    }
}

TEST(SkinManifest, MacroManagerPicturesFitWhereTheyAreDrawn) {
    const SkinFile manager = MustRead("skin_macro_manager.ini");
    const SkinFile insert = MustRead("skin_macro_insert.ini");
    const SkinFile insertDelay = MustRead("skin_macro_insert_delay.ini");
    // The entries refer to the skins above and do not copy them, so those skins have to outlive
    // this array. Macro_DelayEdit.bmp appears for three elements, which therefore need the same
    // size; changing one of them means changing all three.
    const struct {
        const SkinFile& skin;
        const char* element;
        const char* picture;
    } frames[] = {{manager, "Edit_Times", "Macro_RepeatEdit.bmp"},
                  {manager, "Edit_Fixed_Delay", "Macro_DelayEdit.bmp"},
                  {insert, "Edit_Fixed_Delay", "Macro_DelayEdit.bmp"},
                  {insertDelay, "Edit_Insert_Delay", "Macro_DelayEdit.bmp"}};
    for (const auto& f : frames) {
        const auto* e = f.skin.Find(f.element);
        ASSERT_NE(e, nullptr) << f.element;
        ExpectPictureFits(kSkins / f.picture, e->rect.size());
    }
    // the event icons fit the rows and columns they are drawn in
    const auto* row = manager.Find("BUTTON_List_key_sequence_ex_Device");
    ASSERT_NE(row, nullptr);
    // Unlike the frames above, icons may be smaller than their cell. The action icons are measured
    // against the Device element too, so its width and height limit all six.
    for (const char* icon :
         {"Macro_DeviceKeyboard.bmp", "Macro_DeviceMouse.bmp", "Macro_DeviceDelay.bmp",
          "Macro_ActionDown.bmp", "Macro_ActionUp.bmp", "Macro_ActionDelay.bmp"}) {
        const QImage image = Picture(kSkins / icon);
        ASSERT_FALSE(image.isNull()) << icon;
        EXPECT_LE(image.height(), row->rect.height()) << icon;
        EXPECT_LE(image.width(), row->rect.width()) << icon;
    }
    // the insert pages lie inside the element that holds them
    const auto* holder = manager.Find("Page Insert Option");
    ASSERT_NE(holder, nullptr);
    // The insert page has to fill its holder exactly. The delay page is placed on the insert page
    // at 8, 42 and only has to stay within it: on an insert page of 200 x 100 it could be at most
    // 192 x 58.
    EXPECT_EQ(NormalSize(insert), holder->rect.size());
    EXPECT_TRUE(QRect(QPoint(0, 0), NormalSize(insert))
                    .contains(QRect(QPoint(8, 42), NormalSize(insertDelay))));
}

TEST(SkinManifest, TheColourDialogsVerticalDirectionPicturesFitTheirArea) {
    const SkinFile dialog = MustRead("skin_colorEx_choice.ini");
    const auto* area = dialog.Find("Direction Area");
    ASSERT_NE(area, nullptr);
    // The three pictures are drawn for one and the same element, so resizing Direction Area means
    // redrawing all of them.
    for (const char* state : {"normal", "over", "down"})
        ExpectPictureFits(kSkins / (std::string("colorEx_choice_UD_") + state + ".bmp"),
                          area->rect.size());
}

TEST(SkinManifest, PagesFitThePageAreaOfTheMainWindow) {
    const SkinFile main = MustRead("skin_main.ini");
    const auto* pagePos = main.Find("Page Pos");
    ASSERT_NE(pagePos, nullptr);
    // The sizes must be equal, so resizing Page Pos means rebuilding the Normal sheet of all five
    // pages, and with it their other sheets and masks.
    for (const char* file :
         {"skin_main_synchronize.ini", "HVK205/skin_button.ini", "HVK205/skin_sensitivity.ini",
          "HVK205/skin_lighting.ini", "HVM205/skin_lighting.ini"}) {
        EXPECT_EQ(NormalSize(MustRead(file)), pagePos->rect.size()) << file;
    }
    const SkinFile lighting = MustRead("HVK205/skin_lighting.ini");
    const auto* keyboardPosi = lighting.Find("Keyboard Posi");
    ASSERT_NE(keyboardPosi, nullptr);
    // Every layout is shown in the same element of the lighting page, so all of them share one
    // sheet size even where their keys differ.
    for (const Layout& layout : kLayouts) {
        EXPECT_EQ(NormalSize(MustRead(layout.file)), keyboardPosi->rect.size()) << layout.file;
    }
}

TEST(SkinManifest, LayoutKeysLieOnTheSheetWhereTheLayoutHasThem) {
    for (const Layout& layout : kLayouts) {
        const SkinFile skin = MustRead(layout.file);
        // Element rectangles are relative to the sheet, so the sheet itself starts at 0, 0.
        const QRect sheet(QPoint(0, 0), NormalSize(skin));
        // Needed before the at("ColorMask") below, and asked of layouts only.
        ASSERT_TRUE(skin.screen.count("ColorMask")) << layout.file;
        // ANSI has the backslash above Enter, ISO the two keys beside Enter and left Shift
        const std::vector<std::string> ansiOnly = {"KEY_BACK_OBLIQUELINE"};
        const std::vector<std::string> isoOnly = {"KEY_NONUS_BACK_OBLIQUELINE",
                                                  "KEY_BACK_OBLIQUELINE1", "KEY_ENTER_EXT"};
        const QImage mask = Picture(skin.folder / skin.screen.at("ColorMask"));
        for (const auto& e : skin.elements) {
            // A key that the layout lacks may stay in the file as long as its rectangle lies off
            // the sheet. For US these are the three ISO keys, for the others the single ANSI one.
            const bool absent =
                (layout.iso && e.name == ansiOnly[0]) ||
                (!layout.iso && std::find(isoOnly.begin(), isoOnly.end(), e.name) != isoOnly.end());
            // One comparison covers both cases: a key that the layout has must lie wholly on the
            // sheet, and one that it lacks must not.
            EXPECT_EQ(sheet.contains(e.rect), !absent) << layout.file << " " << e.name;
            // The line above would accept an absent key that is partly visible. On a sheet 800
            // wide, a key at x = 790 with a width of 40 is not contained, yet 10 of its columns
            // could be clicked; this check catches it.
            EXPECT_FALSE(absent && sheet.intersects(e.rect)) << layout.file << " " << e.name;
            // every key and LED the program tints has pixels marked for tinting
            if (!absent) {
                int marked = 0;
                // QRect's bottom() and right() are the last row and column inside the rectangle,
                // hence <= in both loops. The mask has the size of the sheet, which the test of
                // sheets and masks checks, so a key on the sheet is also within the mask.
                for (int y = e.rect.top(); y <= e.rect.bottom(); ++y) {
                    for (int x = e.rect.left(); x <= e.rect.right(); ++x) {
                        const QRgb px = mask.pixel(x, y);
                        // A pixel counts when each channel is 10 or less: 10, 10, 10 is marked,
                        // 11, 0, 0 is not. The condition adds 1 or 0.
                        marked += qRed(px) <= 10 && qGreen(px) <= 10 && qBlue(px) <= 10;
                    }
                }
                EXPECT_GT(marked, 0) << layout.file << " " << e.name << " cannot be lit";
            }
        }
        // no two keys share a pixel, or a click would reach two keys
        for (std::size_t i = 0; i < skin.elements.size(); ++i) {
            // Starting at i + 1 tests each pair once and never an element against itself. Keys
            // placed off the sheet take part too, so two of them cannot be parked on the same spot
            // unless their rectangles are empty.
            for (std::size_t j = i + 1; j < skin.elements.size(); ++j) {
                EXPECT_FALSE(skin.elements[i].rect.intersects(skin.elements[j].rect))
                    << layout.file << " " << skin.elements[i].name << " / "
                    << skin.elements[j].name;
            }
        }
    }
}

TEST(SkinManifest, PicturesTheCodeNamesExistAtTheirElementSize) {
    const SkinFile main = MustRead("skin_main.ini");
    // Find has to succeed here, since its result is used at once. The elements measured in this
    // test are all listed in ExpectedNames and should stay there.
    const QSize management = main.Find("Profile Management-1")->rect.size();
    const QSize update = main.Find("Update Tool")->rect.size();
    for (const char* state : {"normal", "over", "down"}) {
        const std::string s = state;
        // Both forms of the picture, with and without "-1", are held to the size of the element
        // "Profile Management-1", and both update pictures to that of "Update Tool".
        ExpectPictureFits(kSkins / ("Main_Profile_Management_" + s + ".bmp"), management);
        ExpectPictureFits(kSkins / ("Main_Profile_Management-1_" + s + ".bmp"), management);
        ExpectPictureFits(kSkins / ("Main_UpdateToolButton_" + s + ".bmp"), update);
        ExpectPictureFits(kSkins / ("Main_UpdateToolButton-1_" + s + ".bmp"), update);
    }
    const SkinFile buttonPage = MustRead("HVK205/skin_button.ini");
    const SkinFile sensitivityPage = MustRead("HVK205/skin_sensitivity.ini");
    const QSize keys = buttonPage.Find("Image Area")->rect.size();
    const QSize sens = sensitivityPage.Find("Image Area")->rect.size();
    const QSize device = main.Find("Device Image")->rect.size();
    for (const Layout& layout : kLayouts) {
        for (const char* state : {"normal", "over", "down"}) {
            // For UK and "over" the tail is "UK_over.bmp", which gives button_img_UK_over.bmp and
            // sens_img_UK_over.bmp. Seven layouts in three states make 42 pictures, so a new
            // layout brings six more.
            const std::string tail = layout.suffix + "_" + state + ".bmp";
            ExpectPictureFits(kSkins / "HVK205" / ("button_img_" + tail), keys);
            ExpectPictureFits(kSkins / "HVK205" / ("sens_img_" + tail), sens);
        }
        // Only here does US go without a suffix: its picture is Device_image.bmp, while US1 has
        // Device_image_US1.bmp. The button and sensitivity pictures carry the suffix for US as
        // well.
        const std::string image =
            layout.suffix == "US" ? "Device_image.bmp" : "Device_image_" + layout.suffix + ".bmp";
        ExpectPictureFits(kSkins / "HVK205" / image, device);
    }
    // This folder has a single device picture, with no layouts, and it is drawn into the same
    // element as the keyboard's.
    ExpectPictureFits(kSkins / "HVM205" / "Device_image.bmp", device);
}

TEST(SkinManifest, SharedPicturesAndIcons) {
    const QImage bar = Picture(kSkins / "ScrollBar.bmp");
    // These are lower limits: a larger picture passes, a smaller one does not.
    EXPECT_GE(bar.width(), 144);
    EXPECT_GE(bar.height(), 54);
    // The icons lie in the program's folder and not among the skins. They only have to be
    // readable; no size is asked of them.
    for (const char* icon : {"Icon.ico", "IconUnplug.ico"}) {
        EXPECT_FALSE(Picture(kProgram / icon).isNull()) << icon;
    }
    struct Arrow {
        const char* name;
        int keyX, keyY;  // where the program reads the key colour, in halves of width and height
    };
    // key-colour pixel: up (0, h/2), down (w-1, h/2), left (w/2, 0), right (w/2, h-1)
    for (const char* suffix : {"", "_dis"}) {
        for (const char* name : {"up", "down", "left", "right"}) {
            const QImage arrow =
                Picture(kSkins / (std::string("scroll_arrow_") + name + suffix + ".bmp"));
            ASSERT_FALSE(arrow.isNull()) << name << suffix;
            const int w = arrow.width(), h = arrow.height();
            // Held as a std::string so that == compares the text; with the plain pointer it would
            // compare addresses.
            const std::string n = name;
            // Coordinates end at width - 1 and height - 1. For a 20 x 20 arrow the points are 0,
            // 10 for up, 19, 10 for down, 10, 0 for left and 10, 19 for right.
            const QPoint key = n == "up"     ? QPoint(0, h / 2)
                               : n == "down" ? QPoint(w - 1, h / 2)
                               : n == "left" ? QPoint(w / 2, 0)
                                             : QPoint(w / 2, h - 1);
            // the key colour must mark the see-through corners, never the knob itself
            EXPECT_NE(arrow.pixel(key), arrow.pixel(w / 2, h / 2)) << name << suffix;
            // The corner at 0, 0 must have the very same colour as the key pixel, alpha included,
            // or it would stay visible around the knob.
            EXPECT_EQ(arrow.pixel(key), arrow.pixel(0, 0)) << name << suffix;
        }
    }
}

TEST(SkinManifest, TrackBarsAreHighEnoughForTheirThumb) {
    // a thumb taller than its track is dropped by the program, leaving the bar without a handle
    const QImage thumb = Picture(kSkins / "scroll_arrow_up.bmp");
    // A null image has a height of 0, and every track would then pass the height check below, so
    // the thumb has to be there first.
    ASSERT_FALSE(thumb.isNull());
    // Only horizontal bars belong in this list, since the last check fails for any other. A bar
    // added to a skin is not picked up by itself and has to be entered here.
    const std::vector<std::pair<std::string, std::vector<std::string>>> tracks = {
        {"skin_main_synchronize.ini",
         {"Light Speed TrackBar", "Light Bright TrackBar", "red", "green", "blue"}},
        {"HVM205/skin_lighting.ini",
         {"Light Speed TrackBar", "Light Bright TrackBar", "red", "green", "blue"}},
        {"HVK205/skin_sensitivity.ini", {"POLLING RATE", "REPEAT RATE"}},
        {"HVK205/skin_lighting.ini", {"Track Bar R", "Track Bar G", "Track Bar B"}},
        {"skin_colorEx_choice.ini",
         {"red", "green", "blue", "Light Speed TrackBar", "Light Bright TrackBar"}}};
    for (const auto& [file, names] : tracks) {
        const SkinFile skin = MustRead(file);
        for (const std::string& name : names) {
            const auto* e = skin.Find(name);
            ASSERT_NE(e, nullptr) << file << " " << name;
            // A track exactly as high as the thumb is enough. Only the "up" picture is measured,
            // so its height sets the lower limit for every bar in the list.
            EXPECT_GE(e->rect.height(), thumb.height()) << file << " " << name;
            // The width must be strictly greater, so a square element fails too. This catches a
            // rectangle whose width and height were exchanged, which could still pass the height
            // check.
            EXPECT_GT(e->rect.width(), e->rect.height())
                << file << " " << name << " is not horizontal";
        }
    }
}
