// The light-sync page on both simulated devices: live previews reach every participating device,
// leaving gives each its own lighting back, a commit is kept across a restart, and a damaged
// file is replaced by the defaults at start.

#include <fstream>
#include <iterator>
#include <vector>

#include "app/light_sync_file.h"
#include "app/light_sync_page.h"
#include "app/simulated_app.h"
#include "device/device.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"

namespace vt {
namespace {

using Bytes = std::vector<std::uint8_t>;
// These are shift counts, not masks: 1 << 0 is 1 for the keyboard, 1 << 2 is 4 for the mouse pad,
// and a record with both holds 5.
constexpr int kKeyboardBit = 0;
constexpr int kMousePadBit = 2;

class LightSyncTest : public test::SimulatedApp {
  protected:
    void SetUp() override {
        SimulatedApp::SetUp();
        Start(true, true);
    }
    LightSyncPage& Sync() { return Window().LightSync(); }
    // Dereferences the page's skin, which exists once the page has been opened, so a test calls
    // OpenFromKeyboard first.
    skin::SkinPage& Page() { return *Window().LightSyncSkin(); }
    // The keyboard is selected first because the page adds the current device to its working set.
    // Pages count from zero, so the index PageCount() is one past the device's own pages and means
    // the light-sync page.
    void OpenFromKeyboard() {
        Registry().SelectDevice(KeyboardIndex(), true, false);
        Window().ShowPage(Current().PageCount());
        ASSERT_TRUE(Sync().IsOpen());
    }
    // Found by the device's kind rather than a fixed index. The shift binds tighter than the
    // comparison, so the mask must equal 1 exactly; -1 means no such device.
    int KeyboardIndex() {
        for (int i = 0; i < Registry().DeviceCount(); ++i)
            if (Registry().DeviceAt(i)->Descriptor().lightSyncKindMask == 1 << kKeyboardBit)
                return i;
        return -1;
    }
    // Copied into a vector, so a snapshot taken before a change keeps its bytes while the
    // simulated device moves on.
    Bytes KeyboardLive() {
        const auto live = Sim().Keyboard()->LiveHeader();
        return Bytes(live.begin(), live.end());
    }
    Bytes PadLive() {
        const auto live = Sim().MousePad()->LiveSettings();
        return Bytes(live.begin(), live.end());
    }
    // The position is set before the element fires, so the page's handler finds the new value.
    void Slide(std::string_view name, int position) {
        Page().SetTrackPosition(name, position);
        Page().FireElement(name);
    }
    void Toggle(std::string_view name, bool on) {
        Page().SetElementChecked(name, on);
        Page().FireElement(name);
    }
    Bytes File() {
        std::ifstream in(Config() / light_sync::kFileName, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(LightSyncTest, PreviewsDriveBothDevicesAndLeavingRestoresEach) {
    // Both snapshots are taken before the page opens, as opening it already adds the keyboard to
    // the preview.
    const Bytes keyboardBefore = KeyboardLive();
    const Bytes padBefore = PadLive();
    OpenFromKeyboard();
    EXPECT_EQ(Sync().Working().deviceKinds, 1u << kKeyboardBit) << "the page's own device joins";
    EXPECT_EQ(Sync().Stored().deviceKinds, 0u);
    // A mouse pad is simulated and a headset is not, which decides whose icon can be clicked.
    EXPECT_TRUE(Page().FindElement("Device Icon MousePad")->enabled);
    EXPECT_FALSE(Page().FindElement("Device Icon Headset")->enabled);

    Toggle("Device Icon MousePad", true);
    Slide("red", 0x40);
    Slide("green", 0x50);
    Slide("blue", 0x60);
    EXPECT_NE(KeyboardLive(), keyboardBefore);
    const Bytes pad = PadLive();
    // Bytes 4 to 6 of the pad's live settings are red, green and blue, so the three slides must
    // arrive as 40 50 60.
    EXPECT_EQ(Bytes(pad.begin() + 4, pad.begin() + 7), (Bytes{0x40, 0x50, 0x60}));

    Window().ShowPage(0);
    EXPECT_FALSE(Sync().IsOpen());
    EXPECT_EQ(KeyboardLive(), keyboardBefore);
    EXPECT_EQ(PadLive(), padBefore);
    EXPECT_EQ(Sync().Stored().deviceKinds, 0u) << "leaving without a commit stores nothing";
}

TEST_F(LightSyncTest, ACommitIsStoredHeldByTheDevicesAndKeptAcrossARestart) {
    OpenFromKeyboard();
    Toggle("Device Icon MousePad", true);
    Slide("Light Bright TrackBar", 2);
    Page().FireElement("Led RGB Mode");
    // The commit comes from the main window's own button, not from an element of the light-sync
    // page.
    Window().MainSkin()->FireElement("Apply");
    EXPECT_EQ(Sync().Stored().brightness, 2);
    EXPECT_EQ(Sync().Stored().random, 1);
    const auto expected = light_sync::Encode(Sync().Stored());
    EXPECT_EQ(File(), Bytes(expected.begin(), expected.end()));

    const Bytes padHeld = PadLive();
    Window().ShowPage(0);
    EXPECT_EQ(PadLive(), padHeld) << "after a commit the devices keep the synced lighting";

    // Starting again over the same configuration folder reads back what the commit wrote:
    // brightness 2 and device kinds 1 | 4 = 5.
    Start(true, true);
    EXPECT_EQ(Sync().Stored().brightness, 2);
    EXPECT_EQ(Sync().Stored().deviceKinds, (1u << kKeyboardBit) | (1u << kMousePadBit));
}

TEST_F(LightSyncTest, RandomModeAndTheLightenedEffectDisableWhatTheyDoNotUse) {
    OpenFromKeyboard();
    // What a swatch shows in its middle, 0x00BBGGRR.
    const auto shown = [this](const char* name) {
        const skin::Rect r = Page().FindElement(name)->textRect;
        const QRgb pixel = Page().PageBitmap().pixel(r.CentreX(), r.CentreY());
        // QRgb keeps red in the high colour byte, the record in the low one. A pixel with red
        // 0x12, green 0x34 and blue 0x56 becomes 0x563412.
        return static_cast<std::int32_t>(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16);
    };
    Page().FireElement("Led RGB Mode");
    for (const char* name : {"UserDef1", "red", "green", "blue"})
        EXPECT_FALSE(Page().FindElement(name)->enabled) << name;
    EXPECT_FALSE(Sync().Panel()->Panel()->isEnabled());
    EXPECT_NE(shown("UserDef1"), Sync().Working().userColours[0]) << "a disabled swatch is faded";
    Page().FireElement("Led Single Mode");
    EXPECT_TRUE(Page().FindElement("red")->enabled);
    EXPECT_EQ(shown("UserDef1"), Sync().Working().userColours[0]);
    EXPECT_EQ(shown("UserDef9"), Sync().Working().colour) << "the chosen colour, not faded";

    // The Ctrl state comes through a replaceable function, so the test needs no keyboard. With
    // Ctrl held, a click stores the chosen colour in the swatch; without it, the click takes the
    // swatch's colour. Swatch names count from 1, so "UserDef3" is entry 2.
    Sync().ctrlHeld = [] { return true; };
    Page().FireElement("UserDef3");
    EXPECT_EQ(Sync().Working().userColours[2], Sync().Working().colour);
    Sync().ctrlHeld = [] { return false; };
    Page().FireElement("UserDef1");
    EXPECT_EQ(Sync().Working().colour, Sync().Working().userColours[0]);
}

TEST_F(LightSyncTest, ADamagedFileIsReplacedByTheDefaultsAtStart) {
    Bytes damaged = File();
    ASSERT_EQ(damaged.size(), light_sync::kFileSize) << "the first start writes the defaults";
    damaged[0] = 2;  // checksum no longer matches
    // The running program is ended before the file is overwritten, so nothing it writes can land
    // on top of the damaged bytes.
    app_.reset();
    std::ofstream(Config() / light_sync::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    Start(true, true);
    EXPECT_EQ(Sync().Stored().effect, 1);
    // The whole file is compared, so the defaults must have been written back with a matching
    // checksum and not merely used in memory.
    const auto defaults = light_sync::Encode(light_sync::DefaultRecord());
    EXPECT_EQ(File(), Bytes(defaults.begin(), defaults.end()));
}

}  // namespace
}  // namespace vt
