// The transport against the simulated devices: commands and their answers, memory in chunks,
// feature reports, the firmware-version gate and unplugging in the middle of a transfer.

#include <gtest/gtest.h>

#include <numeric>

#include "device/device_runtime.h"
#include "device/hid_transport.h"
#include "device_fixture.h"
#include "platform/wire/block_sum.h"

namespace vt {
namespace {

using test::DeviceFixture;
using test::PumpUntil;
using test::TraceLine;

// Exercises the layer that moves commands, memory and feature reports between the program and a
// keyboard or pad. A test usually sets up the simulated device, attaches it, and then compares
// three views: the call's result, the image the program holds, and the trace of reports that
// crossed the bus. Settings read during the attach must be made before it, and faults meant for
// one exchange are switched on after it. Memory writes are framed by command 2 before and command
// 7 after. Two altered devices near the end cover wrong and missing feature reports.
class Transport : public DeviceFixture {};

// The bytes count up from the seed and wrap after 255, so a chunk stored at the wrong place
// usually shows.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

TEST_F(Transport, AttachReadsStatusInformationAndImage) {
    // Set before the attach, because that is when the device information is read.
    simKeyboard->SetLayout(2);
    AttachKeyboard();
    EXPECT_TRUE(keyboard.IsSetupDone());
    EXPECT_TRUE(keyboard.InfoValid());
    EXPECT_EQ(keyboard.Information().Layout(), 2);
    EXPECT_EQ(keyboard.DeviceImageFile(), "HVK205/Device_image_FRA.bmp");
    EXPECT_EQ(keyboard.FirmwareVersion(), 0x0021);
    EXPECT_EQ(keyboard.Information().keyToLed[58], 43) << "Caps Lock's LED";
    // The header is the start of device memory, so the image must match the simulated memory from
    // address 0.
    EXPECT_TRUE(std::equal(keyboard.Image().header.begin(), keyboard.Image().header.end(),
                           simKeyboard->Memory().begin()));
    EXPECT_GE(simKeyboard->LastKeepAlive(), 0);
    const auto out = Trace("keyboard", "out");
    ASSERT_GE(out.size(), 3u);
    // The first byte of an outgoing report is the command code, and the order of these two is part
    // of the attach.
    EXPECT_EQ(out[0].bytes[0], 1) << "status first";
    EXPECT_EQ(out[1].bytes[0], 0x23) << "leave any preview before reading";
}

TEST_F(Transport, DeviceInformationIsBounded) {
    // The 40 columns are more than the limit of 32. The information stays valid with the value
    // held to the limit, instead of being refused as a whole.
    simKeyboard->SetLedMatrix(8, 40);
    simKeyboard->SetLayout(7);
    AttachKeyboard();
    EXPECT_TRUE(keyboard.InfoValid());
    EXPECT_EQ(keyboard.Information().Columns(), 32);
    EXPECT_EQ(keyboard.Information().Layout(), 0) << "layout 7 reads as US";
}

TEST_F(Transport, AnswerWithAnotherCodeKeepsWaiting) {
    AttachKeyboard();
    keyboard.SetCommandTimeout(1000);
    simKeyboard->Faults().wrongEcho = true;
    const std::size_t before = Trace("keyboard", "in").size();
    // An answer with another code does not end the wait, so the call fails only when its time is
    // up; the shortened limit keeps that brief.
    EXPECT_FALSE(keyboard.SendCommand(2, 0, nullptr, 0));
    const auto in = Trace("keyboard", "in");
    ASSERT_EQ(in.size(), before + 1) << "the answer came and was taken";
    // The code of the foreign answer is still recorded, although it did not satisfy the command.
    EXPECT_EQ(keyboard.LastResponse(), 0x11);
    EXPECT_FALSE(keyboard.IsBusy());
}

TEST_F(Transport, MissingAnswerFailsAfterTheWait) {
    AttachKeyboard();
    keyboard.SetCommandTimeout(100);
    // With -1 the replies stay away until the value is set back to 0.
    simKeyboard->Faults().dropReplies = -1;
    EXPECT_FALSE(keyboard.SendCommand(1, 0, nullptr, 0));
    simKeyboard->Faults().dropReplies = 0;
    EXPECT_TRUE(keyboard.SendCommand(1, 0, nullptr, 0)) << "the next answer counts again";
}

TEST_F(Transport, SlowAnswerStillCounts) {
    AttachKeyboard();
    simKeyboard->Faults().replyDelayMs = 40;
    EXPECT_TRUE(keyboard.SendCommand(1, 0, nullptr, 0));
}

TEST_F(Transport, ChangeOnTheDeviceIsNotified) {
    AttachKeyboard();
    simKeyboard->ChangeSettingsOnDevice([](std::span<std::uint8_t> header) { header[5] = 2; });
    // The device reports its own change with code 0x72, and the image is then read again to see
    // the new byte.
    ASSERT_TRUE(PumpUntil([&] { return keyboard.LastResponse() == 0x72; }));
    ASSERT_TRUE(keyboard.ReadDeviceImage());
    EXPECT_EQ(keyboard.Image().header[5], 2);
    EXPECT_TRUE(wire::BlockSumMatches(keyboard.Image().header))
        << "the device seals what it changes";
}

TEST_F(Transport, MemoryMovesInChunksOf59) {
    AttachKeyboard();
    const std::size_t before = Trace("keyboard", "out").size();
    EXPECT_TRUE(keyboard.ReadDeviceMemory(0x000, 0));
    EXPECT_EQ(Trace("keyboard", "out").size(), before) << "nothing to move, nothing sent";

    const auto data = Pattern(118, 1);
    // Command 2 goes out before the writes and command 7 after them; the other memory writes in
    // these tests are framed the same way.
    ASSERT_TRUE(keyboard.SendCommand(2, 0, nullptr, 0));
    ASSERT_TRUE(keyboard.WriteDeviceMemory(0xB00, 118, data.data(), 4));
    ASSERT_TRUE(keyboard.SendCommand(7, 0, nullptr, 0));
    const auto out = Trace("keyboard", "out");
    // The last three reports are two writes and the closing command, so the range stops one short
    // of the end.
    const std::vector<TraceLine> writes(out.end() - 3, out.end() - 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(writes[i].bytes[0], 4);
        // The address is stored low byte first and moves on by the chunk size: 0xB00, then 0xB3B.
        // The 118 bytes fill exactly two chunks of 59.
        EXPECT_EQ(writes[i].bytes[1] | (writes[i].bytes[2] << 8), 0xB00 + 59 * i);
        EXPECT_EQ(writes[i].bytes[3], 59);
    }
    EXPECT_TRUE(std::equal(data.begin(), data.end(), simKeyboard->Memory().begin() + 0xB00));

    ASSERT_TRUE(keyboard.ReadDeviceMemory(0xB00, 118));
    // Address 0xB00 is the start of the key region, so the data appears at the front of the
    // image's keys.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), keyboard.Image().keys.begin()));
}

TEST_F(Transport, MemoryDataCrossingARegionEndIsDropped) {
    AttachKeyboard();
    struct Case {
        std::uint16_t address;
        std::uint8_t length;
        bool stored;
    };
    // Data is stored only if it fits whole into one region. The header ends before 0x03F, so 4
    // bytes at 0x03B fit and at 0x03C do not. The maps run from 0x100 to before 0x8CD, and the
    // keys from 0xB00 to before 0x1000.
    const Case cases[] = {
        {0x03B, 4, true},  {0x03C, 4, false}, {0x0FF, 1, false}, {0x100, 59, true},
        {0x8CB, 2, true},  {0x8CC, 2, false}, {0xAFF, 2, false}, {0xFFE, 2, true},
        {0xFFF, 2, false}, {0x03F, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The report is laid out as code, address low, address high and length, with the data from
        // byte 4 on.
        std::uint8_t report[63] = {3, static_cast<std::uint8_t>(c.address),
                                   static_cast<std::uint8_t>(c.address >> 8), c.length};
        for (int i = 0; i < c.length; ++i) report[4 + i] = static_cast<std::uint8_t>(0xA0 + i);
        const KeyboardDeviceImage before = keyboard.Image();
        // The result says that the report belongs to this device, not that its data was stored, so
        // dropped data still gives true.
        EXPECT_TRUE(keyboard.HandleInputReport(9, report, 63)) << "taken either way";
        const KeyboardDeviceImage& after = keyboard.Image();
        const bool changed =
            before.header != after.header || before.maps != after.maps || before.keys != after.keys;
        EXPECT_EQ(changed, c.stored);
    }
    std::uint8_t shortReport[10] = {3, 0, 0, 4};
    EXPECT_FALSE(keyboard.HandleInputReport(9, shortReport, 10)) << "foreign size";
    // Size and code fit this time, and only the report id, 5 instead of 9, makes it foreign.
    std::uint8_t foreign[63] = {3};
    EXPECT_FALSE(keyboard.HandleInputReport(5, foreign, 63)) << "foreign report id";
}

TEST_F(Transport, UnplugDuringALongReadEndsItWithAPartImage) {
    AttachKeyboard();
    // 1997 bytes need 34 chunks, 33 full ones and a last one of 50 bytes, so the unplug falls well
    // inside the read.
    const auto maps = Pattern(1997, 7);
    ASSERT_TRUE(keyboard.SendCommand(2, 0, nullptr, 0));
    ASSERT_TRUE(keyboard.WriteDeviceMemory(0x100, 1997, maps.data(), 5));
    ASSERT_TRUE(keyboard.SendCommand(7, 0, nullptr, 0));
    keyboard.SetCommandTimeout(60'000);  // the unplug, not the time limit, must end the wait

    // Set after the writes, so that the ten transfers are counted from the read itself.
    simKeyboard->Faults().unplugAfterTransfers = 10;
    EXPECT_FALSE(keyboard.ReadDeviceMemory(0x100, 1997));
    EXPECT_FALSE(keyboard.IsOpen());
    const auto& image = keyboard.Image().maps;
    // Nine chunks, 531 bytes, arrived before the unplug and stay in the image even though the read
    // failed.
    EXPECT_TRUE(std::equal(maps.begin(), maps.begin() + 9 * 59, image.begin()));
    EXPECT_NE(image[9 * 59], maps[9 * 59]) << "the tenth chunk never arrived";

    // The bus has to drop the device first, or the connection update would still find it.
    ASSERT_TRUE(PumpUntil([&] { return bus.Devices().empty(); }));
    EXPECT_EQ(keyboard.UpdateConnection(), -1);
    EXPECT_FALSE(keyboard.InfoValid());
    EXPECT_EQ(keyboard.FirmwareVersion(), -1);
}

TEST_F(Transport, TransfersKeepTwoMillisecondsApart) {
    AttachKeyboard();
    ASSERT_TRUE(keyboard.ReadDeviceImage());
    std::uint8_t colours[12];
    ASSERT_TRUE(keyboard.GetFeatureReport(24, colours, sizeof colours));
    ASSERT_TRUE(keyboard.SendKeepAlive());
    std::vector<std::int64_t> times;
    // Reports marked "in" are left out, because the device decides when those arrive and the
    // spacing applies to the program's own transfers.
    for (const auto& line : test::ParseTrace(trace.Text()))
        if (line.device == "keyboard" && line.kind != "in") times.push_back(line.ms);
    // Guards the loop below, which would pass without checking anything if the trace were nearly
    // empty.
    ASSERT_GT(times.size(), 30u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 2) << "transfer " << i;
}

TEST_F(Transport, FeatureReportRules) {
    AttachKeyboard();
    const std::size_t before = TraceSize();
    std::uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // A length of zero, and a write without data, are turned down before anything reaches the bus.
    EXPECT_FALSE(keyboard.GetFeatureReport(16, buffer, 0));
    EXPECT_FALSE(keyboard.SetFeatureReport(63, nullptr, 4));
    EXPECT_EQ(TraceSize(), before) << "refused without a transfer";
    EXPECT_FALSE(keyboard.GetFeatureReport(32, buffer, 4)) << "write-only report";
    EXPECT_EQ(buffer[0], 0xEE) << "caller's buffer untouched";
    std::uint8_t status = 0;
    // A read may go without a buffer, unlike a write, which needs its data.
    EXPECT_TRUE(keyboard.GetFeatureReport(22, nullptr, 1)) << "reading without keeping is allowed";
    EXPECT_TRUE(keyboard.GetFeatureReport(22, &status, 1));
}

// A pad that answers feature reads with another report id.
class ConfusedPad : public sim::SimMousePad {
  public:
    bool OnGetFeature(std::span<std::uint8_t> report) override {
        report[0] = static_cast<std::uint8_t>(report[0] + 1);
        // The filler is not zero, so a payload copied despite the wrong id would show in the
        // caller's buffer.
        std::fill(report.begin() + 1, report.end(), 0x42);
        return true;
    }
};

TEST_F(Transport, FeatureReadWithAnotherIdFails) {
    // The replacement must be in place before the attach, which plugs in whatever this pointer
    // holds.
    simPad = std::make_shared<ConfusedPad>();
    AttachPad();
    std::uint8_t buffer[9] = {};
    EXPECT_FALSE(pad.GetFeatureReport(32, buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(Transport, FirmwareOutsideTheRangeSilencesTheDevice) {
    simKeyboard->SetFirmwareVersion(1);
    AttachKeyboard();
    EXPECT_TRUE(keyboard.IsOpen()) << "claimed and listed";
    EXPECT_FALSE(keyboard.IoEnabled());
    // The setup still counts as done, so nothing keeps waiting for a device that will not be
    // talked to.
    EXPECT_TRUE(keyboard.IsSetupDone());
    EXPECT_TRUE(Trace("keyboard").empty()) << "no report goes out";
    EXPECT_FALSE(keyboard.SendCommand(1, 0, nullptr, 0));
    simKeyboard->ChangeSettingsOnDevice([](std::span<std::uint8_t>) {});
    // The trace proves that the report arrived, so the unchanged response below means it was
    // ignored and not late.
    ASSERT_TRUE(PumpUntil([&] { return !Trace("keyboard", "in").empty(); }));
    EXPECT_EQ(keyboard.LastResponse(), -1) << "its input reports are not taken";
}

TEST_F(Transport, WritesPausedWhileTheFirmwareIsWritten) {
    AttachKeyboard();
    Runtime().firmwareUpdateRunning = true;
    Runtime().firmwareDevice = &keyboard;
    Runtime().firmwareWriting = true;
    EXPECT_FALSE(keyboard.SendCommand(1, 0, nullptr, 0));
    // The device remains available while ordinary commands to it are refused.
    EXPECT_TRUE(keyboard.IsAvailable(true));
    // Clears all the update flags at once, after which the same command goes through again.
    Runtime() = DeviceRuntime{};
    EXPECT_TRUE(keyboard.SendCommand(1, 0, nullptr, 0));
}

// A keyboard whose firmware offers no header and colour-map feature reports.
class KeyboardWithoutImageReports : public sim::SimKeyboard {
  public:
    bool OnGetFeature(std::span<std::uint8_t> report) override {
        // Refuses reports 20 and 21 before the base class sees them and passes on the rest.
        return report[0] != 20 && report[0] != 21 && SimKeyboard::OnGetFeature(report);
    }
};

TEST_F(Transport, ImageFallsBackToMemoryReads) {
    simKeyboard = std::make_shared<KeyboardWithoutImageReports>();
    AttachKeyboard();
    ASSERT_TRUE(keyboard.SendCommand(0x71, 0, nullptr, 0));  // factory settings, sealed blocks
    ASSERT_TRUE(keyboard.ReadDeviceImage());
    const auto& image = keyboard.Image();
    EXPECT_TRUE(wire::BlockSumMatches(image.header));
    EXPECT_TRUE(wire::BlockSumMatches(image.maps));
    // Each 256-byte key block carries its own checksum, so the first one is checked by itself.
    EXPECT_TRUE(wire::BlockSumMatches(std::span(image.keys).first(256)));
    const auto gets = Trace("keyboard", "fget");
    // The failed read of report 21 must be in the trace, which shows that the feature report was
    // tried before memory.
    EXPECT_TRUE(std::any_of(gets.begin(), gets.end(),
                            [](const TraceLine& l) { return l.reportId == 21 && l.failed; }));
}

TEST_F(Transport, DamagedSumsReachTheImage) {
    AttachKeyboard();
    ASSERT_TRUE(keyboard.SendCommand(0x71, 0, nullptr, 0));
    simKeyboard->Faults().badChecksums = true;
    // The read succeeds despite the bad sums: they are handed on in the image, and it is for the
    // reader of the image to check them.
    ASSERT_TRUE(keyboard.ReadDeviceImage());
    EXPECT_FALSE(wire::BlockSumMatches(keyboard.Image().header));
    // Starts at byte 1024, the fifth and last key block.
    EXPECT_FALSE(wire::BlockSumMatches(std::span(keyboard.Image().keys).subspan(256 * 4)));
}

TEST_F(Transport, PadReadsItsBlockAndFollowsTheDevice) {
    AttachPad();
    EXPECT_TRUE(pad.IsSetupDone());
    ASSERT_TRUE(pad.SendCommand(2, 0, nullptr, 0));
    const std::uint8_t block[9] = {2, 3, 0, 0x81, 0, 255, 170, 0, 0};
    ASSERT_TRUE(pad.WriteDeviceMemory(0xBE00, 9, block));
    ASSERT_TRUE(pad.SendCommand(7, 0, nullptr, 0));
    ASSERT_TRUE(pad.ReadDeviceImage());
    EXPECT_TRUE(std::equal(block, block + 9, pad.Image().begin()));

    simPad->ChangeSettingsOnDevice([](std::span<std::uint8_t> settings) { settings[1] = 1; });
    // No image read is requested here; the pad's own report is enough to bring its image up to
    // date.
    ASSERT_TRUE(PumpUntil([&] { return pad.Image()[1] == 1; }));
    EXPECT_EQ(pad.LastResponse(), 1);
}

}  // namespace
}  // namespace vt
