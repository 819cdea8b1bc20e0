/*
 * Puts a simulated keyboard and its bootloader interface on the virtual clock. Output reports pass
 * through the presence check, the unplug option and then the core, whose outcome decides which
 * reply and restart events are scheduled. At most one ordinary reply waits at a time, and filler
 * packets can bring it forward. Each arrival on the bus hands out new handles, so transfers to
 * earlier ones are refused.
 */
#include "sim/bootloader/sim_keyboard_bootloader.h"

#include <algorithm>
#include <string>

#include "platform/hid/usb_ids.h"

namespace vt::firmware::sim {

using namespace kind1;

namespace {
constexpr std::uint8_t kOwnReportId = 9;
constexpr std::uint16_t kOwnUsagePage = hid::kKeyboardUsagePage;
}  // namespace

KeyboardBootloaderModel::KeyboardBootloaderModel(VirtualClock& scheduler,
                                                 SimKeyboardOptions options)
    : scheduler_(scheduler), options_(options) {
    PlugIn();
}

BootloaderHidInfo KeyboardBootloaderModel::Info(std::uint16_t usagePage, std::uint16_t usage,
                                                std::uint8_t reportId) const {
    BootloaderHidInfo info;
    info.pluggedIn = true;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = usagePage;
    info.usage = usage;
    info.inputReportLength = kPacketSize;
    info.outputReportLength = kPacketSize;
    info.inputReportIds = {reportId};
    info.outputReportIds = {reportId};
    // Both interfaces carry the same identity, as they belong to one USB device. The counter is
    // raised on each arrival, so the first one shows "1-5".
    info.busIdentity = "1-" + std::to_string(busIdentity_);
    return info;
}

std::vector<VirtualHidDevice> KeyboardBootloaderModel::Devices() const {
    std::vector<VirtualHidDevice> devices;
    if (!present_) return devices;
    devices.push_back({appHandle_, Info(kOwnUsagePage, kOwnUsagePage, kOwnReportId)});
    if (options_.bootloaderInterface)
        devices.push_back({bootHandle_, Info(kUsagePage, kUsage, kReportId)});
    return devices;
}

std::optional<VirtualHidDevice> KeyboardBootloaderModel::ApplicationDevice() const {
    if (!present_) return std::nullopt;
    return VirtualHidDevice{appHandle_, Info(kOwnUsagePage, kOwnUsagePage, kOwnReportId)};
}

// Does not notify the host: during construction none is set, and the restart path calls
// DevicesChanged itself.
void KeyboardBootloaderModel::PlugIn() {
    present_ = true;
    ++busIdentity_;
    appHandle_ = scheduler_.NewHandle();
    bootHandle_ = scheduler_.NewHandle();
    core_.Reset();
}

// Clearing the waiting reply turns its queued event into a no-op. The notification goes through
// the clock because this can run inside OutputReport, and the host is then not called back in the
// middle of its own transfer.
void KeyboardBootloaderModel::Leave() {
    present_ = false;
    pending_.reset();
    scheduler_.After(0, [this] {
        if (host_) host_->DevicesChanged();
    });
}

bool KeyboardBootloaderModel::TakesBootloaderTransfer(int handle) const {
    return present_ && handle == bootHandle_ && options_.bootloaderInterface;
}

bool KeyboardBootloaderModel::StringDescriptor(int handle, int) {
    return present_ && handle == appHandle_;
}

bool KeyboardBootloaderModel::FeatureReport(int handle, std::span<const std::uint8_t> report) {
    if (!TakesBootloaderTransfer(handle)) return false;
    // Only reports that reach the bootloader interface are counted, and the failing one is kept
    // from the core. With the option unset the comparison is false.
    if (++features_ == options_.failFeatureReport) return false;
    core_.OnFeatureReport(report);
    return true;
}

void KeyboardBootloaderModel::Deliver(const Packet& packet) {
    // The packet's first byte travels as the report id and the rest as data.
    if (present_ && host_)
        host_->DeliverInput(bootHandle_, packet[0], std::span(packet).subspan(1));
}

void KeyboardBootloaderModel::ScheduleReply(const Packet& reply, int delayMs) {
    // Queued events cannot be cancelled, so the token marks the latest one. If a reply is due at
    // 20 ms under token 1 and is rescheduled under token 2, the event at 20 ms sees the mismatch
    // and does nothing.
    const int token = ++pendingToken_;
    pending_ = reply;
    scheduler_.After(static_cast<std::uint64_t>(delayMs), [this, token] {
        if (token != pendingToken_ || !pending_) return;
        const Packet p = *pending_;
        pending_.reset();
        Deliver(p);
    });
}

bool KeyboardBootloaderModel::OutputReport(int handle, std::span<const std::uint8_t> report) {
    if (!TakesBootloaderTransfer(handle) || report.size() != kPacketSize) return false;
    Packet request;
    std::copy(report.begin(), report.end(), request.begin());
    received_.push_back(request);
    // The report that reaches the limit is recorded and accepted, but the core does not see it.
    // With a limit of 3, the third report makes the keyboard leave.
    if (options_.unplugAfterOutputs && ++outputs_ >= *options_.unplugAfterOutputs) {
        Leave();
        return true;
    }
    const auto outcome = core_.OnPacket(request);
    const auto latency = static_cast<std::uint64_t>(options_.replyLatencyMs);
    // Fillers count only while a reply waits. With fillersForFastReply at 2, the second filler
    // requeues that reply at replyLatencyMs; its own echo is queued afterwards for the same time,
    // so it arrives second.
    if (request[1] == kFiller) {
        // A filler pushes the waiting reply out sooner, and is answered itself.
        if (pending_ && ++fillersSeen_ >= options_.fillersForFastReply)
            ScheduleReply(*pending_, options_.replyLatencyMs);
        const Packet echo = *outcome.reply;
        scheduler_.After(latency, [this, echo] { Deliver(echo); });
        return true;
    }
    if (outcome.restart) {
        ++restarts_;
        // With the default options a reply goes out at 0 ms, the keyboard leaves at 20 ms and is
        // back at 320 ms. The return is scheduled from within the leaving event, so its delay
        // counts from there.
        scheduler_.After(static_cast<std::uint64_t>(options_.restartDelayMs), [this] {
            Leave();
            scheduler_.After(static_cast<std::uint64_t>(options_.reenumerateDelayMs), [this] {
                PlugIn();
                if (host_) host_->DevicesChanged();
            });
        });
    }
    if (!outcome.reply) return true;
    // Each answered request starts its own filler count.
    fillersSeen_ = 0;
    const bool fast = options_.fillersForFastReply == 0;
    ScheduleReply(*outcome.reply, fast ? options_.replyLatencyMs : options_.slowReplyLatencyMs);
    return true;
}

}  // namespace vt::firmware::sim
