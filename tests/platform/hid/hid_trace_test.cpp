/*
 * Checks the text trace of HID transfers, from the format of one line up to the file on disk. The
 * formatter is called directly. The file sink is first driven by a simulated bus carrying real
 * traffic, then fed by hand so that flushing can be controlled. Both file tests close the sink
 * before reading the result back through the test parser, so they depend on its destructor leaving
 * a complete file.
 */
#include "platform/hid/hid_trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt::hid {
namespace {

TEST(HidTrace, LineFormat) {
    const std::uint8_t report[] = {9, 0x01, 0xAB, 0x00};
    // The first byte is the report id and is printed in decimal, the rest as two-digit lowercase
    // hex without separators: {9, 0x01, 0xAB, 0x00} becomes "9 01ab00". A failed transfer gets a
    // trailing " !".
    EXPECT_EQ(FormatTraceLine(1532, "keyboard", TraceKind::Out, report, true),
              "1532 keyboard out 9 01ab00");
    EXPECT_EQ(FormatTraceLine(7, "mousepad", TraceKind::FeatureGet, report, false),
              "7 mousepad fget 9 01ab00 !");
}

TEST(HidTrace, FileNamesEveryDeviceAndDirection) {
    test::TempDir dir;
    sim::SimSetup setup(true, true, {});
    auto& bus = setup.Bus();
    ASSERT_TRUE(test::PumpUntil([&] { return bus.Devices().size() == 3; }));
    {
        HidTraceFile trace(dir / "trace.txt");
        bus.SetTraceSink(&trace);
        // Checks out one device per round until none is left to hand out; the empty body is
        // intended.
        while (bus.CheckOutByCallback([](HidDevice&) { return true; })) {
        }
        for (HidDevice* device : bus.Devices()) {
            if (device->Info().usagePage == kKeyboardUsagePage) {
                const std::uint8_t status[64] = {9, 1};
                device->WriteOutputReport(status);
                std::uint8_t info[8] = {16};
                device->GetFeatureReport(info);
            } else if (device->Info().usagePage == kMousePadUsagePage) {
                const std::uint8_t keepAlive[5] = {63, 1, 2, 3, 4};
                device->SetFeatureReport(keepAlive);
            } else {
                // Report 5 cannot be read from this device, which gives the trace its one failed
                // line.
                std::uint8_t missing[8] = {5};
                device->GetFeatureReport(missing);
            }
        }
        // The input report arrives on its own time, so the file is polled while the sink is still
        // open. The spaces around "in" match the kind column only.
        ASSERT_TRUE(test::PumpUntil([&] {
            const auto text = ReadFileBytes(dir / "trace.txt");
            return text &&
                   std::string(text->begin(), text->end()).find(" in ") != std::string::npos;
        }));
        // The bus outlives this block, so it must let go of the sink before the sink is destroyed.
        bus.SetTraceSink(nullptr);
    }
    const auto text = ReadFileBytes(dir / "trace.txt");
    ASSERT_TRUE(text);
    const auto lines = test::ParseTrace(std::string(text->begin(), text->end()));
    // Two keyboard requests, one failed read, one mousepad request and one input report make five.
    // The indexes below also rely on the order in which the bus lists its devices.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].device, "keyboard");
    EXPECT_EQ(lines[0].kind, "out");
    EXPECT_EQ(lines[0].bytes.size(), 63u);
    EXPECT_EQ(lines[1].kind, "fget");
    EXPECT_EQ(lines[1].reportId, 16);
    EXPECT_EQ(lines[2].device, "keyboard-boot");
    EXPECT_TRUE(lines[2].failed);
    EXPECT_EQ(lines[3].device, "mousepad");
    EXPECT_EQ(lines[3].kind, "fset");
    EXPECT_EQ(lines[3].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(lines[4].kind, "in");
    EXPECT_EQ(lines[4].reportId, 9);
}

// The trace is a log: lines are appended to the one file opened at the start, whatever it is.
TEST(HidTrace, FileIsAppendedToAndNeverReplaced) {
    test::TempDir dir;
    sim::SimSetup setup(true, false, {});
    ASSERT_TRUE(test::PumpUntil([&] { return !setup.Bus().Devices().empty(); }));
    const HidDevice& device = *setup.Bus().Devices().front();
    const std::uint8_t report[] = {9, 1};
    const auto file = dir / "trace.txt";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old run\n")));
    // The inode number tells appending from replacing: a new file renamed over the old one would
    // have another.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const auto fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end must be open first, because opening a pipe for writing otherwise blocks or
    // fails. O_NONBLOCK lets this open return without a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        HidTraceFile trace(file);
        HidTraceFile piped(fifo);
        for (int i = 0; i < 3; ++i) {
            trace.OnTransfer(device, TraceKind::Out, report, true);
            piped.OnTransfer(device, TraceKind::Out, report, true);
            EXPECT_TRUE(trace.Flush());
            EXPECT_TRUE(piped.Flush());
        }
        // Not flushed here, so this fourth line reaches the file only if the destructor writes it.
        trace.OnTransfer(device, TraceKind::In, report, true);
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one renamed over it";
    const auto text = ReadFileBytes(file);
    const auto lines = test::ParseTrace(std::string(text->begin(), text->end()));
    ASSERT_EQ(lines.size(), 4u) << "emptied at the start, one line per transfer";
    EXPECT_EQ(lines[3].kind, "in") << "written at the end";

    struct stat pipe {};
    ASSERT_EQ(::stat(fifo.c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    char buffer[512];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // Must hold before the cast below, which would turn -1 into a huge length.
    ASSERT_GT(n, 0);
    EXPECT_EQ(test::ParseTrace(std::string(buffer, static_cast<std::size_t>(n))).size(), 3u);
}

}  // namespace
}  // namespace vt::hid
