/*
 * Checks how keys get their names in two directions: from a keyboard event (virtual key, scan
 * code, flags) and from a stored 16-bit key code. Two tables pin single cases, and a sweep over
 * the scan codes then ties the directions together by feeding the code of a named event back into
 * the code lookup. The last test installs a platform name source and records which questions it is
 * asked. That source is shared state behind both lookups, so the fixture clears it after each
 * test.
 */
#include "platform/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace vt {
namespace {

// Event flag bits as the lookup takes them. A media key needs kMediaFlag and kExtended together:
// scan 32 with both is "Mute", with kMediaFlag alone it names nothing. kUp does not change the
// result.
constexpr std::uint32_t kExtended = 0x01;
constexpr std::uint32_t kMediaFlag = 0x10;
constexpr std::uint32_t kUp = 0x80;

class KeyNames : public ::testing::Test {
  protected:
    // The callback a test installs may hold references to that test's locals, so it must not stay
    // in place for the next test.
    void TearDown() override { SetPlatformKeyNames({}); }
};

// The first three fields are the event, the last two the expected answer. An empty name with code
// 0 stands for an event that names no key.
struct EventCase {
    std::uint32_t vk, scan, flags;
    const char* name;
    std::uint16_t code;
};

TEST_F(KeyNames, FromEvent) {
    const EventCase cases[] = {
        {0x0D, 28, 0, "Enter", 0x28},
        {0x0D, 28, kExtended, "NPAD Enter", 0x58},
        {0x41, 30, kUp, "A", 0x04},  // a release names the key like its press
        {0xDC, 43, 0, "\\|", 0x31},
        {0xE2, 86, 0, "\\|", 0x64},
        {0xA1, 54, kExtended, "R-SHIFT", 0xE5},
        {0x90, 69, kExtended, "NumLock", 0x53},
        {0x13, 69, 0, "Pause", 0x48},
        {0xAD, 32, kExtended | kMediaFlag, "Mute", 0x80E2},
        {0xAD, 0, kExtended | kMediaFlag, "Mute", 0x80E2},  // scan code from the virtual key
        {0xB6, 0, kExtended | kMediaFlag, "MyComputer", 0x8194},
        {0x44, 32, kMediaFlag, "", 0},  // media flag without the extended flag
        {0x41, 30, kExtended, "", 0},   // a variant the row does not have
        {0x87, 118, 0, "F24", 0x73},
        {0x00, 119, 0, "", 0},
        {0x00, 200, kExtended, "", 0},
        {0x00, 0, 0, "", 0},
        {0x19, 241, kExtended, "HANJA/KANJI", 0x91},
        {0x15, 242, kExtended, "KANA/HANGUL", 0x90},
        {0x19, 241, 0, "", 0},
        {0x15, 242, kExtended | kMediaFlag, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan " << c.scan << " flags " << c.flags);
        const KeyName key = KeyNameFromEvent(c.vk, c.scan, c.flags);
        EXPECT_EQ(key.name, c.name);
        EXPECT_EQ(key.keyCode, c.code);
    }
}

struct CodeCase {
    std::uint16_t code;
    const char* name;
    // The expected scanCode of the result; 0 goes with an empty name when the code is unknown.
    int row;
    std::uint16_t flags;
};

TEST_F(KeyNames, FromCode) {
    const CodeCase cases[] = {
        {0x28, "Enter", 28, kKeyPlain},
        {0x58, "NPAD Enter", 28, kKeyExtended},
        {0x31, "\\|", 43, kKeyPlain},
        {0x32, "\\|", 43, kKeyPlain},  // the non-US "#~" usage shows as the key above Enter
        {0x64, "\\|", 86, kKeyPlain},
        {0x80E2, "Mute", 32, kKeyMedia},
        {0x8223, "WWW Home", 50, kKeyMedia},
        {0x91, "HANJA/KANJI", 241, kKeyExtended},
        {0x90, "KANA/HANGUL", 242, kKeyExtended},
        {0x0000, "", 0, 0},
        {0x0001, "", 0, 0},
        {0x0100, "", 0, 0},
        {0x8000, "", 0, 0},
        {0x80FF, "", 0, 0},
        {0x8400, "", 0, 0},  // beyond the media table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << c.code);
        const KeyName key = KeyNameFromCode(c.code);
        EXPECT_EQ(key.name, c.name);
        EXPECT_EQ(key.scanCode, c.row);
        EXPECT_EQ(key.flagBits, c.flags);
    }
}

// Every key an event can name is found again from its stored code, with its own row and variant.
TEST_F(KeyNames, EveryEventCodeLeadsBackToItsKey) {
    int named = 0;
    // 119 names no key, so the sweep ends at 118. The rows 241 and 242 lie outside it and are met
    // through scan codes 113 and 114.
    for (std::uint32_t scan = 1; scan < 119; ++scan) {
        // The media flag without the extended flag is left out because it names nothing. The
        // virtual key is passed as 0, so the scan code and flags alone pick the key.
        for (std::uint32_t flags : {0u, kExtended, kExtended | kMediaFlag}) {
            const KeyName event = KeyNameFromEvent(0, scan, flags);
            if (event.keyCode == 0) continue;
            ++named;
            SCOPED_TRACE(testing::Message() << "scan " << scan << " flags " << flags);
            const KeyName back = KeyNameFromCode(event.keyCode);
            EXPECT_EQ(back.name, event.name);
            if (scan != 113 && scan != 114) {  // the Korean keys come back as 241 and 242
                EXPECT_EQ(back.scanCode, static_cast<int>(scan));
                EXPECT_EQ(back.flagBits, event.flagBits);
            }
        }
    }
    // Without this count the test would also pass if the lookup named no event at all, since
    // unnamed variants are skipped above.
    EXPECT_EQ(named, 137);  // every variant of the table
}

TEST_F(KeyNames, PlatformNamesWinForPlainAndExtendedKeysOnly) {
    std::vector<std::pair<int, bool>> asked;
    // Answers for scan 32 whatever the variant, so "Mute" on the same scan code would turn into
    // "D-platform" if media keys were looked up here too. Scan 54 is answered only in its plain
    // form.
    SetPlatformKeyNames([&](int scan, bool extended) -> std::string {
        asked.emplace_back(scan, extended);
        if (scan == 16 && !extended) return "A";
        if (scan == 54 && !extended) return "Shift";
        if (scan == 32) return "D-platform";
        return "";
    });
    KeyName key = KeyNameFromEvent(0x41, 16, 0);
    EXPECT_EQ(key.name, "A");
    // The virtual key says A, but 0x14 follows from scan code 16, so a stored code keeps meaning
    // the same place on the keyboard under another layout.
    EXPECT_EQ(key.keyCode, 0x14);  // the code stays the key's position
    EXPECT_EQ(KeyNameFromCode(0x14).name, "A");
    EXPECT_EQ(KeyNameFromEvent(0xAD, 32, kExtended | kMediaFlag).name, "Mute");
    EXPECT_EQ(KeyNameFromCode(0x80E2).name, "Mute");
    EXPECT_EQ(KeyNameFromEvent(0x44, 32, 0).name, "D-platform");
    EXPECT_EQ(KeyNameFromEvent(0x1B, 1, 0).name, "Esc");  // no platform name: the table's

    asked.clear();
    EXPECT_EQ(KeyNameFromEvent(0xA1, 54, kExtended).name, "Shift");
    // Right Shift is asked for as extended first. The empty answer leads to a second question as a
    // plain key, which yields "Shift"; the order of the two is part of the check.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{54, true}, {54, false}}));

    asked.clear();
    EXPECT_EQ(KeyNameFromCode(0x91).name, "HANJA/KANJI");
    // This extended key is asked for once, with no second try as a plain key, and the empty answer
    // leaves the table's name.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{241, true}}));
}

}  // namespace
}  // namespace vt
