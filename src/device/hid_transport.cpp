/*
 * Carries a Device's commands, memory blocks and feature reports to and from its HID handle.
 * SendCommand composes a report, waits for its turn, writes it and pumps events until
 * DispatchInputReport, reached through that pumping, records the matching answer in lastResponse.
 * Each transfer copies connectGeneration into ioGeneration at its start; a replug during a wait
 * makes the two differ, and the transfer fails. MarkIo and WaitForIoSlot keep a minimum gap
 * between transfers of both sorts.
 */
#include "device/hid_transport.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "device/device.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"

namespace vt {

using commands::CommandHeader;
using commands::MemoryAnswerHeader;

// Returns outputLength bytes, zero after the payload, or an empty vector when the arguments do not
// fit. With null data the length still goes into the header, which is how a read states the number
// of bytes it wants; only the header has to fit then.
std::vector<std::uint8_t> ComposeCommandReport(std::uint8_t reportId, std::uint8_t command,
                                               std::uint16_t parameter, const std::uint8_t* data,
                                               int length, int outputLength) {
    // A command that does not fit whole in the device's report is not sent cut short.
    if (length < 0 || length > kMaxCommandData || outputLength > kCommandBufferSize ||
        outputLength < static_cast<int>(CommandHeader::kSize) + (data ? length : 0))
        return {};
    std::vector<std::uint8_t> report(kCommandBufferSize, 0);
    const CommandHeader header{reportId, command, parameter, static_cast<std::uint8_t>(length)};
    wire::WriteRecord(header, std::span(report).first<CommandHeader::kSize>());
    if (data && length > 0)
        std::memcpy(report.data() + CommandHeader::kSize, data, static_cast<std::size_t>(length));
    report.resize(static_cast<std::size_t>(outputLength));
    return report;
}

bool ParseMemoryData(std::span<const std::uint8_t> data, MemoryData& out) {
    if (data.size() < MemoryAnswerHeader::kSize) return false;
    const auto header =
        wire::ReadRecord<MemoryAnswerHeader>(data.first<MemoryAnswerHeader::kSize>());
    // A stated length above kMemoryChunk is cut to it, but one that runs past the received bytes
    // is refused. On refusal, out keeps its old contents.
    const std::size_t length = std::min<std::size_t>(header.length, kMemoryChunk);
    if (MemoryAnswerHeader::kSize + length > data.size()) return false;
    out.address = header.address;
    out.bytes = data.subspan(MemoryAnswerHeader::kSize, length);
    return true;
}

// --- Device transfers -------------------------------------------------------------------

namespace {

// Holds back only the device being updated, and only while firmwareWriting is set; other devices
// keep their traffic.
bool IoSuspended(const Device* device) {
    const DeviceRuntime& runtime = Runtime();
    return runtime.firmwareWriting && runtime.firmwareDevice == device;
}

}  // namespace

// Starts the gap before the next transfer. Failed attempts are marked as well, so a retry is
// spaced like any other transfer.
void Device::MarkIo() {
    lastIoTick = TickCount();
    lastIoTime_ = std::chrono::steady_clock::now();
}

// The caller must first set ioGeneration to connectGeneration. The result is checked again after
// the loop, because events handled during the wait can close or replug the device.
bool Device::WaitForIoSlot() {
    using namespace std::chrono;
    constexpr auto kGap = milliseconds(kIoGapMs);
    // Sleeping wakes up late by up to a few tenths of a millisecond, which adds up over a
    // device image of 60 transfers: sleep (handling events) until the last fraction of the gap,
    // then yield until it has passed.
    constexpr auto kSpin = microseconds(250);
    while (!Runtime().terminating && IsOpen() && ioGeneration == connectGeneration) {
        const auto remaining = kGap - (steady_clock::now() - lastIoTime_);
        if (remaining <= steady_clock::duration::zero()) break;
        // An event can end the pump early, so the remainder is computed afresh each round. With 3
        // ms left the pump is asked for 2.75 ms; with 0.2 ms left the thread yields.
        if (remaining > kSpin)
            PumpEvents(duration_cast<microseconds>(remaining - kSpin));
        else
            std::this_thread::yield();
    }
    return ioGeneration == connectGeneration && IsOpen();
}

// True only when the device answered with the same command byte before the timeout. Event handlers
// run during the wait, so device state can change before this returns.
bool Device::SendCommand(std::uint8_t command, std::uint16_t parameter, const std::uint8_t* data,
                         int length) {
    using namespace std::chrono;
    // Once a device in this mode has left a written command unanswered, later commands fail at
    // once instead of each waiting out the timeout.
    if (giveUpWhenSilent_ && silent_) return false;
    busy = true;
    ioGeneration = connectGeneration;
    bool result = false;
    if (hidDevice && length >= 0 && length <= kMaxCommandData && ioEnabled && !IoSuspended(this) &&
        IsOpen()) {
        const std::vector<std::uint8_t> report =
            ComposeCommandReport(descriptor_.commandReportId, command, parameter, data, length,
                                 hidDevice->Info().outputReportLength);
        // Cleared before the write, so an earlier answer to the same command cannot pass for this
        // one; -1 equals no command byte.
        lastResponse = -1;
        bool written = false;
        if (!report.empty() && WaitForIoSlot())
            written = hidDevice->WriteOutputReport(report) == static_cast<int>(report.size());
        MarkIo();
        if (written) {
            const auto deadline = steady_clock::now() + milliseconds(commandTimeoutMs_);
            while (!Runtime().terminating && ioGeneration == connectGeneration && IsOpen() &&
                   lastResponse != command) {
                const auto now = steady_clock::now();
                if (now >= deadline) break;
                // Waits are capped at 50 ms so that the loop conditions are tested regularly: with
                // 120 ms left and no events, it asks for about 50, 50 and 20 ms.
                PumpEvents(std::min<microseconds>(duration_cast<microseconds>(deadline - now),
                                                  milliseconds(50)));
            }
            result = ioGeneration == connectGeneration && lastResponse == command;
            // A report that could not be written does not mark the device silent.
            if (!result && giveUpWhenSilent_) silent_ = true;
        }
    }
    busy = false;
    ioGeneration = connectGeneration;
    return result;
}

// The answer comes back in the call itself, so there is no wait on lastResponse. Byte 0 of the
// buffer holds the report id, hence the extra byte; data receives the bytes after it and may be
// null.
bool Device::GetFeatureReport(std::uint8_t reportId, std::uint8_t* data, std::uint16_t length) {
    if (length == 0 || !ioEnabled || IoSuspended(this) || !IsOpen()) return false;
    ioGeneration = connectGeneration;
    std::vector<std::uint8_t> buffer(std::size_t{length} + 1, 0);
    buffer[0] = reportId;
    // The slot wait comes first because it confirms the device is still open before the handle is
    // used. An answer under another id fails and leaves data untouched.
    bool ok = WaitForIoSlot() && hidDevice->GetFeatureReport(buffer) && buffer[0] == reportId;
    if (ok && data) std::memcpy(data, buffer.data() + 1, length);
    MarkIo();
    ioGeneration = connectGeneration;
    return ok;
}

// length leaves out the id byte: the 4-byte keep-alive goes out as 5 bytes.
bool Device::SetFeatureReport(std::uint8_t reportId, const std::uint8_t* data,
                              std::uint16_t length) {
    if (length == 0 || !data || !ioEnabled || IoSuspended(this) || !IsOpen()) return false;
    ioGeneration = connectGeneration;
    std::vector<std::uint8_t> buffer(std::size_t{length} + 1);
    buffer[0] = reportId;
    std::memcpy(buffer.data() + 1, data, length);
    const bool ok = WaitForIoSlot() && hidDevice->SetFeatureReport(buffer);
    MarkIo();
    ioGeneration = connectGeneration;
    return ok;
}

bool Device::SendKeepAlive() {
    const std::uint8_t id = descriptor_.keepAliveReportId;
    if (id == 0) return false;
    const std::uint32_t tick = TickCount();
    // Low byte first: tick 0x01020304 is sent as 04 03 02 01.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8),
        static_cast<std::uint8_t>(tick >> 16), static_cast<std::uint8_t>(tick >> 24)};
    return SetFeatureReport(id, bytes, sizeof bytes);
}

bool Device::DispatchInputReport(hid::HidDevice* source, std::uint8_t reportId, std::uint16_t size,
                                 const std::uint8_t* data) {
    if (Runtime().terminating || !ioEnabled || !source || source != hidDevice || !IsOpen())
        return false;
    // The handler runs before lastResponse is set, so what it stores is in place when the waiting
    // SendCommand sees its answer. A report it declines never counts as an answer.
    if (size == 0 || !data || !HandleInputReport(reportId, data, size)) return false;
    lastResponse = data[0];
    return true;
}

// Null data means a read, and command is then ignored; the bytes read arrive through the input
// reports, not through this call. It stops at the first failed chunk, leaving earlier ones
// transferred, and a count of 0 succeeds without sending.
bool Device::TransferMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data,
                            std::uint8_t command) {
    std::size_t done = 0;
    while (done < count) {
        const int chunk = static_cast<int>(std::min<std::size_t>(count - done, kMemoryChunk));
        const bool ok = data ? SendCommand(command, address, data + done, chunk)
                             : SendCommand(commands::kReadMemory, address, nullptr, chunk);
        if (!ok) return false;
        address = static_cast<std::uint16_t>(address + chunk);
        done += static_cast<std::size_t>(chunk);
    }
    return true;
}

// One USB device can expose several HID interfaces with the same vendor and product ids; usage,
// report lengths and report ids single out the one that takes commands.
bool Device::MatchesHidDevice(hid::HidDevice& device) const {
    const hid::HidDeviceInfo& info = device.Info();
    const std::uint8_t reportId = descriptor_.commandReportId;
    return device.IsPluggedIn() && info.vendorId == descriptor_.vendorId &&
           info.productId == descriptor_.productId && info.usagePage == descriptor_.usagePage &&
           info.usage == descriptor_.usagePage && info.inputReportLength == kReportLength &&
           info.outputReportLength == kReportLength &&
           info.inputValueReportIds.contains(reportId) &&
           info.outputValueReportIds.contains(reportId);
}

}  // namespace vt
