// Keyboard lighting on the wire: live uploads of the header and a colour map with status polls,
// the end-of-upload data, the end of the preview, key colours and light sync.

#include <gtest/gtest.h>

#include "device/keyboard/keyboard_fixture.h"
#include "device/keyboard/lighting_exchange.h"

namespace vt {
namespace {

using test::KeyboardFixture;
using test::TraceLine;

// Drives a KeyboardDevice through profile selection, uploads, key colours, light sync and dialog
// edits, and checks both ends of the bus: the trace shows which transfers went out and in what
// order, the simulated keyboard shows the live header it ended up with. Each test attaches the
// keyboard first, because the attach itself produces traffic and fills the profile. Tests that
// check traffic take a mark after that and read only what follows it. The fixture is used
// unchanged; the subclass only gives the suite its name.
class KeyboardLighting : public KeyboardFixture {};

TEST_F(KeyboardLighting, SelectingAProfileUploadsHeaderThenMapWithStatusPolls) {
    AttachKeyboard();
    // Two polls are answered as not ready, so three "fget22" are expected below: two that must
    // wait and the one that lets the upload finish.
    simKeyboard->SetUploadPollsBeforeReady(2);
    const std::size_t mark = Mark("keyboard");
    keyboard->SelectProfile(1);
    // The map's feature report id depends on the mode: mode 0 goes out as report 32, mode 4 as
    // report 36.
    const int map = 32 + keyboard->CurrentRecord().CurrentMode();
    // Without pages nothing shows the live key colours, so they are not read back.
    const std::vector<std::string> expected = {
        "c33",    "c5:59@0", "c5:4@59", "c34", "c33", "fset" + std::to_string(map),
        "fget22", "fget22",  "fget22",  "c34"};
    EXPECT_EQ(Wire("keyboard", mark), expected);
    // 0x22 carries the indicator flags and "not the active profile".
    std::vector<TraceLine> ends;
    for (TraceLine& line : Lines("keyboard", mark))
        if (line.kind == "out" && line.bytes[0] == 0x22) ends.push_back(line);
    // One 0x22 closes the header and the other closes the map; the checks below look at the map's.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].bytes[3], 2);
    EXPECT_EQ(ends[1].bytes[4], 0);
    EXPECT_EQ(ends[1].bytes[5], 1);
    EXPECT_TRUE(keyboard->LivePreview());
    EXPECT_EQ(keyboard->PendingUploads(), 0);

    const std::size_t end = Mark("keyboard");
    // Closing the window has to undo the preview of profile 1, which was selected but never
    // applied, so the current profile falls back to the active one.
    keyboard->OnMainWindowClose(false);
    const auto closing = Wire("keyboard", end);
    ASSERT_GE(closing.size(), 2u);
    EXPECT_EQ(closing[0], "c35") << "the preview ends";
    EXPECT_EQ(closing[1], "c1") << "and the keyboard is read back";
    EXPECT_FALSE(keyboard->LivePreview());
    EXPECT_EQ(keyboard->CurrentProfile(), keyboard->ActiveProfile());
}

TEST_F(KeyboardLighting, UploadDuringAProfileSwitchArrivesLater) {
    AttachKeyboard();
    keyboard->SetSwitchingProfile(true);
    const std::size_t mark = Mark("keyboard");
    keyboard->UploadLive(0, false, false);
    // The upload is held back while the flag is set, not dropped. It needs the event loop to go
    // out, hence the pumping after the flag is cleared.
    EXPECT_TRUE(Wire("keyboard", mark).empty());
    keyboard->SetSwitchingProfile(false);
    ASSERT_TRUE(test::PumpUntil([&] { return keyboard->LivePreview(); }));
    const auto wire = Wire("keyboard", mark);
    ASSERT_GE(wire.size(), 3u);
    EXPECT_EQ(wire[0], "c33");
    EXPECT_EQ(wire[1], "c5:59@0");
}

TEST_F(KeyboardLighting, KeyColoursFollowTheLedTableAndLockRules) {
    AttachKeyboard();
    ASSERT_TRUE(keyboard->InfoValid());
    constexpr int kCapsLock = 58;  // its LED entry is 43
    constexpr int kAnyKey = 40;
    const int mode = 4;
    keyboard->SetKeyColour(mode, kAnyKey, 0x123456);
    EXPECT_EQ(keyboard->KeyColour(mode, kAnyKey, true), 0x123456);
    const int led = keyboard->KeyLed(kAnyKey);
    const auto map = keyboard->CurrentRecord().Map(mode);
    // The map is stored by LED matrix cell, with the low three bits of the LED number as row and
    // the rest as column, 19 to a row. LED 43 has row 3 and column 5, so cell 3 * 19 + 5 = 62. The
    // colour bytes lie in planes 133 bytes apart, lowest byte first: for that LED, offsets 62, 195
    // and 328.
    const int cell = (led & 7) * 19 + (led >> 3);
    EXPECT_EQ(map[static_cast<std::size_t>(cell)], 0x56);
    EXPECT_EQ(map[static_cast<std::size_t>(133 + cell)], 0x34);
    EXPECT_EQ(map[static_cast<std::size_t>(266 + cell)], 0x12);

    keyboard->SetKeyColour(mode, kCapsLock, 0x0000FF);
    // Colouring Caps Lock also sets its indicator bit. With the last argument true, KeyColour
    // honours that bit and gives 0 once it is cleared; with false it gives the stored colour
    // regardless.
    EXPECT_EQ(keyboard->IndicatorFlags(), 0x02);
    EXPECT_EQ(keyboard->KeyColour(mode, kCapsLock, true), 0x0000FF);
    keyboard->SetIndicatorFlags(0);
    EXPECT_EQ(keyboard->KeyColour(mode, kCapsLock, true), 0) << "lock off and not coloured";
    EXPECT_EQ(keyboard->KeyColour(mode, kCapsLock, false), 0x0000FF);
    EXPECT_EQ(keyboard->KeyColour(mode, 96, false), 0) << "Fn has no LED";
}

TEST_F(KeyboardLighting, LightSyncPreviewIsRestoredWhenEnded) {
    AttachKeyboard();
    profiles::KeyboardProfile& current = keyboard->CurrentRecord();
    // A copy, since `current` is a reference and sees the preview's changes to the header.
    const auto header = current.header;
    LightSyncRecord record;
    record.effect = 2;
    record.colour = 0x00FF00;
    record.brightness = 2;
    keyboard->SendLightSync(&record, false, false);
    const int mode = current.CurrentMode();
    EXPECT_EQ(keyboard::ReadModeRecord(current.header, mode).effect, keyboard::kBlinkEffect);
    EXPECT_EQ(current.effects[mode][keyboard::kBlinkEffect].Colour(), 0x00FF00);
    // Mode records are 11 bytes long and start at header byte 6, with the effect at offset 3: byte
    // 9 for mode 0, byte 20 for mode 1.
    EXPECT_EQ(simKeyboard->LiveHeader()[6 + 11 * mode + 3], keyboard::kBlinkEffect);
    // A null record ends light sync, and the header must then be byte for byte what it was before.
    keyboard->SendLightSync(nullptr, false, false);
    EXPECT_EQ(current.header, header);
}

TEST_F(KeyboardLighting, ColourDialogEditChangesTheCurrentEffectAndUploadsTheHeader) {
    AttachKeyboard();
    ColourDialogSettings settings =
        keyboard->DialogSettings(keyboard->CurrentRecord().CurrentMode());
    settings.colour = 0x0000FF;
    settings.bright = 1;
    settings.playTime = 120;
    keyboard->ApplyLightingEdit(&settings);
    const profiles::KeyboardProfile& current = keyboard->CurrentRecord();
    const auto record = keyboard::ReadModeRecord(current.header, current.CurrentMode());
    EXPECT_EQ(record.Colour(), 0x0000FF);
    EXPECT_EQ(record.brightness, 1);
    EXPECT_EQ(record.time, 120);
    // Brightness is the last byte of the 11-byte mode record, offset 10, so this shows the edit
    // reached the keyboard and not just the profile in memory.
    EXPECT_EQ(simKeyboard->LiveHeader()[6 + 11 * current.CurrentMode() + 10], 1);
}

}  // namespace
}  // namespace vt
