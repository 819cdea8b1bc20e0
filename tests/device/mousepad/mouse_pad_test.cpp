// The mouse pad against the simulated pad: attach with write-back or adoption, Apply, the live
// settings report, light sync, reset and settings changed on the pad.

#include <gtest/gtest.h>

#include "device/keyboard/keyboard_fixture.h"
#include "device/keyboard/lighting_exchange.h"
#include "platform/atomic_file.h"
#include "platform/wire/block_sum.h"

namespace vt {
namespace {

using test::KeyboardFixture;

// Checks the mouse pad's single 9-byte settings block as it moves between profile, pad memory,
// live report and file. Stored settings travel by memory commands at address 48640, while previews
// and light sync show up in the pad's live settings, so the tests look at both. Each test attaches
// the pad first and, where it compares traffic, marks the trace just before the step it measures.
// Edits go straight into the profile's block and reach the pad only through Commit,
// ActivateProfile or a reset.
class MousePad : public KeyboardFixture {};

TEST_F(MousePad, FirstAttachWritesTheBlockSecondAdoptsIt) {
    AttachPad();
    // Status and a read of the block come first. What was read is not adopted, so the block is
    // written between commands 2 and 7, and the live report goes out last. On the second attach
    // the read is accepted and the write drops out.
    const std::vector<std::string> first = {"c1", "c3:9@48640", "c2", "c5:9@48640", "c7", "fset63"};
    EXPECT_EQ(Wire("mousepad"), first);
    const auto& block = pad->Profile(0).block;
    EXPECT_EQ(block, profiles::DefaultPadProfile(0).block) << "a blank pad's status is not taken";
    EXPECT_TRUE(std::equal(block.begin(), block.end(), simPad->Memory().begin()));
    EXPECT_TRUE(std::filesystem::exists(Config() / "Default5.HVM205"));

    DetachPad();
    const std::size_t mark = Mark("mousepad");
    AttachPad();
    const std::vector<std::string> second = {"c1", "c3:9@48640", "fset63"};
    EXPECT_EQ(Wire("mousepad", mark), second);
}

TEST_F(MousePad, ApplyWritesOnlyAChangedBlockUnlessForced) {
    AttachPad();
    std::size_t mark = Mark("mousepad");
    pad->Commit(true);
    // Commands 2 and 7 are sent even when there is nothing to write between them.
    EXPECT_EQ(Wire("mousepad", mark), (std::vector<std::string>{"c2", "c7"}));
    pad->CurrentRecord().block[1] = 1;
    mark = Mark("mousepad");
    pad->Commit(true);
    EXPECT_EQ(Wire("mousepad", mark), (std::vector<std::string>{"c2", "c5:9@48640", "c7"}));
    EXPECT_EQ(simPad->Memory()[1], 1);
    // The edit changed a byte the sum covers, so the block must have been sealed again before it
    // was sent.
    EXPECT_TRUE(wire::BlockSumMatches(simPad->Memory()));
}

TEST_F(MousePad, ApplyLeavesEveryProfileFileCurrent) {
    AttachPad();
    // Profile 2 is not the current one, and Default4 (index 3) is deleted below; the Apply must
    // save both along with the edited current profile. File numbers are the index plus one.
    pad->Profile(2).userColours[0] = 0x123456;
    pad->CurrentRecord().block[1] = 1;
    std::filesystem::remove(Config() / "Default4.HVM205");
    pad->Commit(true);
    for (int i = 0; i < 5; ++i) {
        const auto bytes =
            ReadFileBytes(Config() / ("Default" + std::to_string(i + 1) + ".HVM205"));
        ASSERT_TRUE(bytes) << i;
        EXPECT_EQ(*bytes, profiles::EncodeProfile(pad->Profile(i))) << i;
    }
    EXPECT_EQ(
        profiles::DecodeProfile<profiles::PadProfile>(*ReadFileBytes(Config() / "Default3.HVM205"))
            ->userColours[0],
        0x123456);
}

TEST_F(MousePad, RefusedBlockWriteIsWrittenAgainByTheNextApply) {
    AttachPad();
    pad->CurrentRecord().block[1] = 1;
    simPad->Faults().rejectWriteAfter = 1;  // command 2 passes, the block is refused
    pad->Commit(true);
    EXPECT_NE(simPad->Memory()[1], 1);
    const std::size_t mark = Mark("mousepad");
    pad->Commit(true);
    // The refused block still counts as changed. Had it been taken as written, this Apply would
    // send only "c2" and "c7".
    EXPECT_EQ(Wire("mousepad", mark), (std::vector<std::string>{"c2", "c5:9@48640", "c7"}));
    EXPECT_EQ(simPad->Memory()[1], 1);
}

TEST_F(MousePad, LiveReportCarriesTheMarkersAndClosingDropsWhatWasNotApplied) {
    AttachPad();
    const std::uint8_t stored = pad->Profile(0).block[0];
    pad->CurrentRecord().block[0] = static_cast<std::uint8_t>(stored ^ 3);
    // An edit to a profile that is neither current nor applied, to show that closing discards
    // changes in all profiles and not only in the one on screen.
    pad->Profile(2).block[1] ^= 1;
    pad->ActivateProfile();
    EXPECT_EQ(simPad->LiveSettings()[0], stored ^ 3);
    // Both markers are 0x32 during the preview and 0 after the window closes.
    EXPECT_EQ(simPad->LiveMarkers(), (std::array<std::uint8_t, 2>{0x32, 0x32}));
    // Moves away from the active profile, so that closing has to come back to it.
    pad->SelectProfile(2);
    pad->OnMainWindowClose(false);
    EXPECT_EQ(simPad->LiveMarkers(), (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_EQ(simPad->LiveSettings()[0], stored) << "the stored settings go out last";
    EXPECT_EQ(pad->CurrentProfile(), pad->ActiveProfile());
    EXPECT_EQ(pad->Profile(0).block[0], stored);
    EXPECT_EQ(pad->Profile(2).block, profiles::DefaultPadProfile(2).block);
}

TEST_F(MousePad, LightSyncSetsTheBlockAndRestoresIt) {
    AttachPad();
    // A copy, because the light sync changes the block in place.
    const auto before = pad->CurrentRecord().block;
    LightSyncRecord record;
    record.effect = 2;
    record.random = 1;
    record.speed = 0;
    record.brightness = 2;
    record.colour = 0x112233;
    pad->SendLightSync(&record, false, false);
    const auto& block = pad->CurrentRecord().block;
    // The value is 3 for blink with bit 0x80 added for RGB mode.
    EXPECT_EQ(block[3], 0x83) << "blink, RGB mode";
    EXPECT_EQ(block[0], 1) << "speed 0 becomes 1";
    EXPECT_EQ(block[1], 2);
    // The colour is stored lowest byte first: of 0x112233, byte 4 gets 0x33 and byte 6 gets 0x11.
    EXPECT_EQ(block[4], 0x33);
    EXPECT_EQ(block[6], 0x11);
    EXPECT_EQ(simPad->LiveSettings()[3], 0x83);
    pad->SendLightSync(nullptr, false, false);
    EXPECT_EQ(pad->CurrentRecord().block, before);
}

TEST_F(MousePad, ResetWritesTheDefaultsToTheCurrentProfile) {
    AttachPad();
    pad->SelectProfile(3);
    // Differs from the default brightness of 3, so the check at the end can tell that the reset
    // replaced it.
    pad->CurrentRecord().block[1] = 0;
    const std::size_t mark = Mark("mousepad");
    pad->ResetToDefault();
    // The block is written once, and the profile that was merely selected becomes the active one.
    EXPECT_EQ(Wire("mousepad", mark), (std::vector<std::string>{"c2", "c5:9@48640", "c7"}));
    EXPECT_EQ(pad->ActiveProfile(), 3);
    EXPECT_EQ(simPad->Memory()[1], 3);
}

TEST_F(MousePad, SettingsChangedOnThePadReachTheActiveProfile) {
    AttachPad();
    simPad->ChangeSettingsOnDevice([](std::span<std::uint8_t> settings) { settings[3] = 4; });
    ASSERT_TRUE(test::PumpUntil([&] { return pad->Profile(0).block[3] == 4; }));
    // The device's image of the pad's memory must follow as well as the profile, since the two are
    // compared to decide whether a block needs writing.
    EXPECT_EQ(pad->Image()[3], 4);
}

}  // namespace
}  // namespace vt
