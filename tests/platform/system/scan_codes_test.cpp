/*
 * Checks the translation between Linux evdev key codes and the scan codes of the key table. One
 * test pins well-known keys, the other sweeps the evdev range both ways: evdev to scan code to
 * table entry, and scan code back to evdev.
 */
#include "platform/system/scan_codes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

#include "platform/key_names.h"

namespace vt {
namespace {

// Packs the two booleans into the event flag bits 0x01 and 0x10. The virtual key is 0, so the name
// rests on the scan code alone.
KeyName NameOfEvdev(int evdev) {
    const EventScanCode scan = ScanCodeFromEvdev(evdev);
    const std::uint32_t flags = (scan.extended ? 0x01 : 0) | (scan.media ? 0x10 : 0);
    return KeyNameFromEvent(0, static_cast<std::uint32_t>(scan.scanCode), flags);
}

TEST(ScanCodes, KeysOfTheSystemGetTheirTableEntries) {
    EXPECT_EQ(NameOfEvdev(KEY_ENTER).keyCode, 0x28);
    EXPECT_EQ(NameOfEvdev(KEY_KPENTER).keyCode, 0x58);
    EXPECT_EQ(NameOfEvdev(KEY_PAUSE).keyCode, 0x48);
    EXPECT_EQ(NameOfEvdev(KEY_NUMLOCK).keyCode, 0x53);
    EXPECT_EQ(NameOfEvdev(KEY_RIGHTSHIFT).keyCode, 0xE5);
    EXPECT_EQ(NameOfEvdev(KEY_102ND).keyCode, 0x64);
    EXPECT_EQ(NameOfEvdev(KEY_MUTE).name, "Mute");
    EXPECT_EQ(NameOfEvdev(KEY_HANJA).keyCode, 0x91);
    EXPECT_EQ(NameOfEvdev(KEY_F24).keyCode, 0x73);
}

// Every key code of the table can be typed on this system, and the layout lookup finds the
// same key again from its scan code.
TEST(ScanCodes, EveryTableKeyIsReachableAndMapsBack) {
    std::set<std::uint16_t> reached;
    for (int evdev = 1; evdev < KEY_MAX; ++evdev) {
        const EventScanCode scan = ScanCodeFromEvdev(evdev);
        if (scan.scanCode == 0) continue;
        if (const KeyName key = NameOfEvdev(evdev); key.keyCode != 0) reached.insert(key.keyCode);
        // The way back has no parameter for media, and a media key can share its scan code with a
        // letter, as "Mute" does with D on 32.
        if (!scan.media) {
            EXPECT_EQ(EvdevFromScanCode(scan.scanCode, scan.extended), evdev) << evdev;
        }
    }
    // Jumps from 0xFF to 0x8001, from the keyboard codes straight to the media codes.
    for (int code = 1; code < 0x8400; code = code == 0xFF ? 0x8001 : code + 1) {
        const KeyName key = KeyNameFromCode(static_cast<std::uint16_t>(code));
        // 0x32 is left out because it shows the same key as 0x31, and an event for that key yields
        // 0x31.
        if (key.scanCode != 0 && code != 0x32) {
            EXPECT_TRUE(reached.count(code)) << std::hex << code;
        }
    }
    // Right Shift is found without its extended flag too, while 30 has no extended variant and
    // gives 0.
    EXPECT_EQ(EvdevFromScanCode(54, false), KEY_RIGHTSHIFT);
    EXPECT_EQ(EvdevFromScanCode(119, false), 0);
    EXPECT_EQ(EvdevFromScanCode(30, true), 0);
}

}  // namespace
}  // namespace vt
