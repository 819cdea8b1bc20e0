/*
 * Runs updates with BootloaderKind2 against a simulated mouse pad and checks the progress rows,
 * the pad's flash and the mode it ends in. Start builds clock, pad, link and engine anew and
 * connects the link's callbacks to the engine, and Run then carries one update through. Image and
 * flash count from different origins: image address 0xC000 is flash offset 0. Start does not clear
 * the progress recorder, so the looping test does that itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "firmware/bootloader_kind2.h"
#include "firmware/bootloader_values.h"
#include "progress_recorder.h"
#include "sim/bootloader/sim_mousepad_bootloader.h"
#include "support/test_bootloader_link.h"
#include "test_image.h"

namespace vt::firmware {
namespace {

using sim::BootloaderFault;
using sim::BootloaderFaultKind;
using sim::MousePadBootloaderModel;
using sim::SimMousePadOptions;

class Kind2Update : public ::testing::Test {
  protected:
    void Start(SimMousePadOptions options = {}, const std::vector<BootloaderFault>& faults = {}) {
        // Each start is a fresh bus: nothing scheduled for an earlier device survives.
        engine.reset();
        // The engine works through the link, and the link through the pad and the clock, so each
        // goes before what it uses.
        link.reset();
        pad.reset();
        scheduler = std::make_unique<sim::VirtualClock>();
        pad = std::make_unique<MousePadBootloaderModel>(*scheduler, options);
        for (const auto& fault : faults) pad->AddFault(fault);
        link = std::make_unique<sim::TestBootloaderLink>(*scheduler, *pad);
        engine = std::make_unique<BootloaderKind2>(*link, progress);
        link->onInputReport = [this](std::uint8_t id, std::span<const std::uint8_t> data) {
            engine->OnInputReport(id, data);
        };
        link->onDeviceChange = [this] { engine->OnHidDeviceChange(); };
        oldFlash = pad->Flash();
        busBefore = pad->ApplicationDevice()->info.busIdentity;
    }

    void Run() { engine->UpdateFirmwareKind2(*image); }

    // The region is 0xF800 - 0xC000 = 0x3800 bytes long. It fills flash offsets 0 to 0x37FF, and
    // the range checked by OwnRangeUntouched starts right behind it.
    bool RegionHoldsImage() const {
        return std::equal(image->begin() + 0xC000, image->begin() + 0xF800, pad->Flash().begin());
    }
    bool OwnRangeUntouched() const {
        return std::equal(oldFlash.begin() + 0x3800, oldFlash.end(), pad->Flash().begin() + 0x3800);
    }

    std::unique_ptr<sim::VirtualClock> scheduler;
    std::unique_ptr<MousePadBootloaderModel> pad;
    std::unique_ptr<sim::TestBootloaderLink> link;
    test::ProgressRecorder progress;
    std::unique_ptr<BootloaderKind2> engine;
    // A mouse pad image holds data only in the region the bootloader writes.
    std::unique_ptr<FirmwareImageBytes> image = [] {
        auto bytes = test::PatternImage(5);
        std::fill(bytes->begin(), bytes->begin() + 0xC000, 0xFF);
        std::fill(bytes->begin() + 0xF800, bytes->end(), 0xFF);
        return bytes;
    }();
    sim::Kind2BootloaderCore::Flash oldFlash{};
    std::string busBefore;
};

TEST_F(Kind2Update, WritesTheRegionAndRestarts) {
    Start();
    Run();
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_TRUE(RegionHoldsImage());
    EXPECT_TRUE(OwnRangeUntouched());

    EXPECT_EQ(pad->CurrentMode(), MousePadBootloaderModel::Mode::kPad);
    EXPECT_NE(pad->ApplicationDevice()->info.busIdentity, busBefore);
    EXPECT_FALSE(link->HoldsBootloader());
    EXPECT_EQ(progress.writingChanges, (std::vector<bool>{false}));

    // Three string reads; 28 page erases of five reports; enable, timing, 448 address and data
    // pairs, disable; 448 reads; restart.
    EXPECT_EQ(link->Counts().stringReads, 3);
    // 28 pages of 512 bytes and 448 chunks of 32 bytes both make 0x3800 bytes. The sum is 140 + 2
    // + 896 + 1 + 448 + 1 = 1488 reports.
    EXPECT_EQ(link->Counts().outputReports, 28 * 5 + 2 + 448 * 2 + 1 + 448 + 1);
    const std::vector<test::ProgressRecorder::Range> ranges = {{0, 0x7000, 0}, {0, 0x3800, 0}};
    EXPECT_EQ(progress.ranges, ranges);
    EXPECT_EQ(progress.reachedBeforeComplete, (std::vector<int>{0x7000, 0x3800}));
}

TEST_F(Kind2Update, PadThatNeverBecomesItsBootloaderWaitsUntilTheEnd) {
    SimMousePadOptions options;
    options.entersBootloader = false;
    Start(options);
    // The pad never turns up as a bootloader, so this end time is what stops the wait: 600000 ms,
    // ten minutes of virtual time.
    link->TerminateAt(600000);
    Run();
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowInitialFailed}));
    EXPECT_GE(scheduler->Now(), 600000u);
    EXPECT_EQ(link->Counts().outputReports, 0);
}

// A failed verification is not followed by another attempt, unlike with the keyboard. The pad is
// still restarted, which is why it must end in pad mode with the bootloader released.
TEST_F(Kind2Update, FailuresEndWithValidationFailedAndARestart) {
    struct Case {
        const char* what;
        std::vector<BootloaderFault> faults;
    };
    // Fault addresses are image addresses: 0xC040 lies at flash offset 0x40, in the third 32-byte
    // chunk, and 0xC100 begins the ninth.
    const std::vector<Case> cases = {
        // Two bytes swapped keep the 16-bit sum: only the byte comparison sees it.
        {"programmed bytes swapped",
         {{BootloaderFaultKind::kVerifyError, kind2::kData, 0xC040, 1}}},
        {"read reply never comes", {{BootloaderFaultKind::kNoReply, kind2::kRead, 0xC100, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progress = {};
        Start({}, c.faults);
        Run();
        EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                                   kRowVerifyFailed}));
        EXPECT_EQ(pad->CurrentMode(), MousePadBootloaderModel::Mode::kPad);
        EXPECT_FALSE(link->HoldsBootloader());
    }
}

// Unplugged while writing, the bootloader can be neither verified nor restarted: the update
// ends at once, and the next update finds the device wherever it comes back.
TEST_F(Kind2Update, UnplugWhileWritingEndsAtOnceWithWriteFailed) {
    SimMousePadOptions options;
    // 300 reports reach well into the writing: 140 for the page erases, 2 for the setup, then 79
    // of the 448 address and data pairs.
    options.unplugAfterOutputs = 300;
    Start(options);
    Run();
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowWriteFailed}));
    EXPECT_FALSE(link->HoldsBootloader());
}

}  // namespace
}  // namespace vt::firmware
