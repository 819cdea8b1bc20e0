/*
 * Runs firmware updates with BootloaderKind1 against a simulated keyboard and checks the progress
 * rows, the flash contents and the packets that arrived. Start wires the parts: the engine sends
 * through the link to the keyboard model, and the link's callbacks bring input reports and device
 * changes back to the engine. Run then performs one update on a virtual clock. Start must come
 * first, because the fixture creates no device by itself. It leaves the progress recorder alone,
 * so a test that calls it in a loop clears the recorder before each round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_values.h"
#include "progress_recorder.h"
#include "sim/bootloader/sim_keyboard_bootloader.h"
#include "support/test_bootloader_link.h"
#include "test_image.h"

namespace vt::firmware {
namespace {

using sim::BootloaderFault;
using sim::BootloaderFaultKind;
using sim::KeyboardBootloaderModel;
using sim::SimKeyboardOptions;

constexpr int kChunks = 504;  // 0x7000 bytes in chunks of 57: 503 full ones and 1 byte

class Kind1Update : public ::testing::Test {
  protected:
    // The snapshots are taken last, when the model exists and no update has run yet: oldFlash
    // serves RestUntouched, and busBefore shows whether the keyboard came back as another device.
    // Faults are added before the engine exists, so they are in place for its first packet.
    void Start(SimKeyboardOptions options = {}, const std::vector<BootloaderFault>& faults = {}) {
        // Each start is a fresh bus: nothing scheduled for an earlier device survives.
        engine.reset();
        // The engine works through the link, and the link through the keyboard and the clock, so
        // users go before what they use. Replacing the clock first would leave them with a
        // destroyed object.
        link.reset();
        keyboard.reset();
        scheduler = std::make_unique<sim::VirtualClock>();
        keyboard = std::make_unique<KeyboardBootloaderModel>(*scheduler, options);
        for (const auto& fault : faults) keyboard->AddFault(fault);
        link = std::make_unique<sim::TestBootloaderLink>(*scheduler, *keyboard);
        engine = std::make_unique<BootloaderKind1>(*link, progress);
        link->onInputReport = [this](std::uint8_t id, std::span<const std::uint8_t> data) {
            engine->OnInputReport(id, data);
        };
        link->onDeviceChange = [this] { engine->OnHidDeviceChange(); };
        oldFlash = std::make_unique<FirmwareImageBytes>(keyboard->Flash());
        busBefore = keyboard->ApplicationDevice()->info.busIdentity;
    }

    void Run() { engine->UpdateFirmwareKind1(*image); }

    bool ProgramAreaHoldsImage() const {
        return std::equal(image->begin() + 0x8000, image->begin() + 0xF000,
                          keyboard->Flash().begin() + 0x8000);
    }
    // Compares with the copy taken in Start and not with the image, because an update must leave
    // what was there before.
    bool RestUntouched() const {
        const auto& flash = keyboard->Flash();
        return std::equal(flash.begin(), flash.begin() + 0x8000, oldFlash->begin()) &&
               std::equal(flash.begin() + 0xF000, flash.end(), oldFlash->begin() + 0xF000);
    }
    // Requests with this command, leaving out the speed probe's 1-byte reads.
    std::vector<kind1::Packet> Requests(std::uint8_t command) const {
        std::vector<kind1::Packet> out;
        for (const auto& p : keyboard->Received()) {
            // A probe is known by length and address together. The last chunk of a verification
            // also reads 1 byte, but at 0x8000 + 503 * 57 = 0xEFFF, so it is kept and the count
            // comes to 504.
            const bool probe =
                p[1] == kind1::kRead && p[5] == 1 && kind1::PacketAddress(p) == 0x8000;
            if (p[1] == command && !probe) out.push_back(p);
        }
        return out;
    }

    // Members are destroyed from the last to the first, so the engine goes before the recorder and
    // the link it uses, and the clock goes last.
    std::unique_ptr<sim::VirtualClock> scheduler;
    std::unique_ptr<KeyboardBootloaderModel> keyboard;
    std::unique_ptr<sim::TestBootloaderLink> link;
    test::ProgressRecorder progress;
    std::unique_ptr<BootloaderKind1> engine;
    std::unique_ptr<FirmwareImageBytes> image = test::PatternImage(3);
    std::unique_ptr<FirmwareImageBytes> oldFlash;
    std::string busBefore;
};

TEST_F(Kind1Update, WritesTheProgramAreaAndRestarts) {
    Start();
    Run();
    EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying,
                                               kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_TRUE(ProgramAreaHoldsImage());
    EXPECT_TRUE(RestUntouched());

    // The keyboard came back as a new USB device and nothing is held any more.
    EXPECT_EQ(keyboard->Restarts(), 1);
    ASSERT_TRUE(keyboard->ApplicationDevice());
    EXPECT_NE(keyboard->ApplicationDevice()->info.busIdentity, busBefore);
    EXPECT_FALSE(link->HoldsBootloader());
    EXPECT_EQ(progress.writingChanges, (std::vector<bool>{false}));

    // On the wire: unlock, initialise, seven block erases, every chunk written and read.
    EXPECT_EQ(link->Counts().featureReports, 9);
    const auto& received = keyboard->Received();
    EXPECT_EQ(received.front()[1], kind1::kInitialise);
    const auto erases = Requests(kind1::kErase);
    ASSERT_EQ(erases.size(), 7u);
    for (std::size_t i = 0; i < erases.size(); ++i)
        EXPECT_EQ(kind1::PacketAddress(erases[i]), 0x8000 + 0x1000 * i);
    EXPECT_EQ(Requests(kind1::kWrite).size(), static_cast<std::size_t>(kChunks));
    EXPECT_EQ(Requests(kind1::kRead).size(), static_cast<std::size_t>(kChunks));
    EXPECT_EQ(Requests(kind1::kWrite).back()[5], 1);
    EXPECT_EQ(received.back()[1], kind1::kRestart);
    EXPECT_EQ(received.back()[2], 50);
    EXPECT_EQ(engine->FillerCount(), 0);

    // Writing and verifying each announce a range of their own, from 0 to 0x7000 bytes, so the
    // same range is expected twice.
    const test::ProgressRecorder::Range range{0, 0x7000, 0};
    EXPECT_EQ(progress.ranges, (std::vector{range, range}));
    EXPECT_EQ(progress.reachedBeforeComplete, (std::vector<int>{0x7000, 0x7000}));
}

TEST_F(Kind1Update, SpeedProbeKeepsTheFastestFillerCount) {
    // Replies come 20 ms late unless two fillers push them out.
    SimKeyboardOptions options;
    // Nothing tells the engine this number. It has to find it with its 1-byte probe reads, since
    // with fewer than two fillers a reply takes the full 20 ms.
    options.fillersForFastReply = 2;
    options.slowReplyLatencyMs = 20;
    Start(options);
    Run();
    EXPECT_EQ(engine->FillerCount(), 2);
    EXPECT_EQ(progress.rows.back(), kRowUpdateSucceeded);
    EXPECT_TRUE(ProgramAreaHoldsImage());
    // Every write goes out followed by two fillers: the same packet under command 255.
    const auto& received = keyboard->Received();
    int writes = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i][1] != kind1::kWrite) continue;
        ++writes;
        // Keeps both look-ahead indexes inside the vector, so a write without room for its fillers
        // fails here instead of reading past the end.
        ASSERT_LT(i + 2, received.size());
        for (std::size_t k : {i + 1, i + 2}) {
            EXPECT_EQ(received[k][1], kind1::kFiller);
            EXPECT_TRUE(
                std::equal(received[k].begin() + 2, received[k].end(), received[i].begin() + 2));
        }
    }
    EXPECT_EQ(writes, kChunks);
}

TEST_F(Kind1Update, VerifyErrorReadsEveryChunkThenRepeatsTheAttempt) {
    // The fault strikes once, on the eleventh chunk at 0x8000 + 570 = 0x823A. The first
    // verification still reads all 504 chunks, and the second attempt erases, writes and reads
    // everything again: 1008 reads and 14 erases.
    Start({}, {{BootloaderFaultKind::kVerifyError, kind1::kRead, 0x8000 + 57 * 10, 1}});
    Run();
    EXPECT_EQ(progress.rows,
              (std::vector<int>{kRowInitialising, kRowWriting, kRowVerifying, kRowVerifyFailed,
                                kRowWriting, kRowVerifying, kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_EQ(Requests(kind1::kRead).size(), 2u * kChunks);
    EXPECT_EQ(Requests(kind1::kErase).size(), 14u);
    EXPECT_EQ(link->Counts().featureReports, 9);  // initialised once
    EXPECT_TRUE(ProgramAreaHoldsImage());
}

TEST_F(Kind1Update, ReplyWithBadChecksumEndsTheWaitAtOnce) {
    // The fault repeats five times on the first chunk, once for each attempt, and the update gives
    // up after the fifth.
    Start({}, {{BootloaderFaultKind::kBadChecksum, kind1::kWrite, 0x8000, 5}});
    Run();
    EXPECT_EQ(progress.rows,
              (std::vector<int>{kRowInitialising, kRowWriting, kRowWriteFailed, kRowWriting,
                                kRowWriteFailed, kRowWriting, kRowWriteFailed, kRowWriting,
                                kRowWriteFailed, kRowWriting, kRowWriteFailed}));
    // Five failures together take less virtual time than one reply timeout, so a damaged reply
    // must end the wait instead of being ignored.
    EXPECT_LT(scheduler->Now(), static_cast<std::uint64_t>(BootloaderKind1::kReplyTimeoutMs));
    EXPECT_EQ(keyboard->Restarts(), 0);
    EXPECT_FALSE(link->HoldsBootloader());
}

TEST_F(Kind1Update, ReplyThatNeverComesTimesOut) {
    // With no address given, the fault hits the first erase whatever its block. The lost reply
    // costs a full timeout and one attempt, and the second attempt succeeds.
    Start({}, {{BootloaderFaultKind::kNoReply, kind1::kErase, std::nullopt, 1}});
    Run();
    EXPECT_EQ(progress.rows,
              (std::vector<int>{kRowInitialising, kRowWriting, kRowWriteFailed, kRowWriting,
                                kRowVerifying, kRowRestarting, kRowUpdateSucceeded}));
    EXPECT_GE(scheduler->Now(), static_cast<std::uint64_t>(BootloaderKind1::kReplyTimeoutMs));
    EXPECT_TRUE(ProgramAreaHoldsImage());
}

// The failure strikes a single report, so the second attempt sends all nine: 1 + 9 = 10 feature
// reports in the first case, 3 + 9 = 12 in the second.
TEST_F(Kind1Update, FailedUnlockReportsFailTheInitialisation) {
    struct Case {
        int failing;
        int featureReports;  // sent in both attempts
        std::size_t initialiseCommands;
    };
    // The first report failing skips the rest of the sequence, and the device refuses to
    // initialise; a later one failing ends the initialisation before the command.
    for (const Case& c : {Case{1, 1 + 9, 2}, Case{3, 3 + 9, 1}}) {
        SCOPED_TRACE(c.failing);
        progress = {};
        SimKeyboardOptions options;
        options.failFeatureReport = c.failing;
        Start(options);
        Run();
        EXPECT_EQ(progress.rows, (std::vector<int>{kRowInitialising, kRowInitialFailed,
                                                   kRowInitialising, kRowWriting, kRowVerifying,
                                                   kRowRestarting, kRowUpdateSucceeded}));
        EXPECT_EQ(link->Counts().featureReports, c.featureReports);
        EXPECT_EQ(Requests(kind1::kInitialise).size(), c.initialiseCommands);
    }
}

// Failures differ in whether they are retried. An unanswered initialisation is tried five times,
// while an unplugged keyboard or one that stays away ends the update at its first failure. A
// missing interface shows up before kRowInitialising is reported.
TEST_F(Kind1Update, FailuresEndWithTheirStateRow) {
    struct Case {
        const char* what;
        std::function<void(SimKeyboardOptions&)> options;
        std::vector<BootloaderFault> faults;
        std::vector<int> rows;
    };
    // The loop calls the options function for each case, and calling an empty std::function would
    // throw.
    const auto none = [](SimKeyboardOptions&) {};
    const std::vector<Case> cases = {
        {"no bootloader interface",
         [](SimKeyboardOptions& o) { o.bootloaderInterface = false; },
         {},
         {kRowInitialFailed}},
        {"initialisation never answered",
         none,
         {{BootloaderFaultKind::kNoReply, kind1::kInitialise, std::nullopt, 5}},
         {kRowInitialising, kRowInitialFailed, kRowInitialising, kRowInitialFailed,
          kRowInitialising, kRowInitialFailed, kRowInitialising, kRowInitialFailed,
          kRowInitialising, kRowInitialFailed}},
        {"unplugged while writing",
         [](SimKeyboardOptions& o) { o.unplugAfterOutputs = 300; },
         {},
         {kRowInitialising, kRowWriting, kRowWriteFailed}},
        {"keyboard does not come back",
         [](SimKeyboardOptions& o) { o.reenumerateDelayMs = 40000; },
         {},
         {kRowInitialising, kRowWriting, kRowVerifying, kRowRestarting, kRowRestartFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progress = {};
        SimKeyboardOptions options;
        c.options(options);
        Start(options, c.faults);
        Run();
        EXPECT_EQ(progress.rows, c.rows);
        EXPECT_FALSE(link->HoldsBootloader());
    }
}

// Sends packets straight to the model, past the engine. The five statuses match the five sends: 2
// for an erase before the unlock, 0 for the initialise, 4 for each of the two requests that touch
// 0xF000, and 0 for the erase at 0xE000.
TEST_F(Kind1Update, SimulatedBootloaderRefusesItsOwnRange) {
    Start();
    ASSERT_TRUE(link->CheckOutBootloader([](const BootloaderHidInfo& i) { return i.usage == 1; }));
    std::vector<int> statuses;
    // Replaces the hook set by Start, so the replies land in statuses and not in the engine.
    link->onInputReport = [&](std::uint8_t, std::span<const std::uint8_t> data) {
        statuses.push_back(data[1]);
    };
    // Processing messages after each packet lets its reply arrive before the next one goes out,
    // which keeps statuses in sending order.
    const auto send = [&](const kind1::Packet& p) {
        ASSERT_TRUE(link->WriteOutputReport(p));
        link->ProcessMessages(10);
    };
    send(kind1::BuildPacket(kind1::kErase, 0x8000));
    for (const auto& report : kKind1UnlockSequence) ASSERT_TRUE(link->SetFeatureReport(report));
    send(kind1::BuildPacket(kind1::kInitialise, 0));
    send(kind1::BuildPacket(kind1::kErase, 0xF000));
    const std::vector<std::uint8_t> data(32, 0);
    // 0xEFF0 + 32 = 0xF010, so the write starts inside the allowed area and its last 16 bytes fall
    // outside. The start address alone would not reveal that.
    send(kind1::BuildPacket(kind1::kWrite, 0xEFF0, data));
    send(kind1::BuildPacket(kind1::kErase, 0xE000));
    EXPECT_EQ(statuses, (std::vector<int>{2, 0, 4, 4, 0}));
    EXPECT_EQ(keyboard->Flash()[0xF000], (*oldFlash)[0xF000]);
    EXPECT_EQ(keyboard->Flash()[0xE000], 0xFF);
}

}  // namespace
}  // namespace vt::firmware
