/*
 * Simulates a mouse pad that is on the bus either as itself or as its bootloader, or is absent.
 * String reads in pad mode can start the switch to the bootloader, whose output reports go to the
 * core; a restart outcome starts the switch back. Mode and handle together decide whether a
 * transfer is taken, and both change through clock events except when the pad is plugged in by
 * hand or the unplug option strikes.
 */
#include "sim/bootloader/sim_mousepad_bootloader.h"

#include <string>

#include "platform/hid/usb_ids.h"

namespace vt::firmware::sim {

namespace {
constexpr std::uint16_t kPadUsagePage = hid::kMousePadUsagePage;
constexpr std::uint8_t kPadReportId = 4;
constexpr std::uint16_t kPadReportLength = 64;
}  // namespace

MousePadBootloaderModel::MousePadBootloaderModel(VirtualClock& scheduler,
                                                 SimMousePadOptions options)
    : scheduler_(scheduler), options_(options) {
    // The pad starts out present without an arrival event, so its first bus identity is "3-6".
    handle_ = scheduler_.NewHandle();
}

BootloaderHidInfo MousePadBootloaderModel::PadInfo() const {
    BootloaderHidInfo info;
    info.pluggedIn = true;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = kPadUsagePage;
    info.usage = kPadUsagePage;
    info.inputReportLength = kPadReportLength;
    info.outputReportLength = kPadReportLength;
    info.inputReportIds = {kPadReportId};
    info.outputReportIds = {kPadReportId};
    info.busIdentity = "3-" + std::to_string(busIdentity_);
    return info;
}

// No report ids are listed here, which matches the id 0 that OutputReport passes with its replies.
BootloaderHidInfo MousePadBootloaderModel::BootloaderInfo() const {
    BootloaderHidInfo info;
    info.pluggedIn = true;
    info.vendorId = kind2::kVendorId;
    info.productId = kind2::kProductId;
    info.usagePage = kind2::kUsagePage;
    info.usage = kind2::kUsage;
    info.inputReportLength = kind2::kReportSize;
    info.outputReportLength = kind2::kReportSize;
    info.busIdentity = "3-" + std::to_string(busIdentity_);
    return info;
}

std::vector<VirtualHidDevice> MousePadBootloaderModel::Devices() const {
    if (mode_ == Mode::kPad) return {{handle_, PadInfo()}};
    if (mode_ == Mode::kBootloader) return {{handle_, BootloaderInfo()}};
    return {};
}

std::optional<VirtualHidDevice> MousePadBootloaderModel::ApplicationDevice() const {
    if (mode_ != Mode::kPad) return std::nullopt;
    return VirtualHidDevice{handle_, PadInfo()};
}

// The pad is present as soon as this returns; only the host's notification waits for the clock.
void MousePadBootloaderModel::PlugInPad() {
    mode_ = Mode::kPad;
    ++busIdentity_;
    handle_ = scheduler_.NewHandle();
    scheduler_.After(0, [this] {
        if (host_) host_->DevicesChanged();
    });
}

// The current device stays usable under its handle until leaveDelayMs has passed. The second delay
// starts at that point, so with the defaults the bootloader appears 50 + 400 = 450 ms after the
// last boot string is read.
void MousePadBootloaderModel::SwitchTo(Mode mode, int leaveDelayMs, int arriveDelayMs) {
    scheduler_.After(static_cast<std::uint64_t>(leaveDelayMs), [this, mode, arriveDelayMs] {
        mode_ = Mode::kAbsent;
        if (host_) host_->DevicesChanged();
        scheduler_.After(static_cast<std::uint64_t>(arriveDelayMs), [this, mode] {
            mode_ = mode;
            ++busIdentity_;
            handle_ = scheduler_.NewHandle();
            // The registers are cleared before the host hears of the arrival, so its first
            // transfer meets a fresh core.
            core_.Reset();
            if (host_) host_->DevicesChanged();
        });
    });
}

bool MousePadBootloaderModel::StringDescriptor(int handle, int index) {
    if (mode_ != Mode::kPad || handle != handle_) return false;
    // The sequence is advanced before the option is checked, and the read succeeds either way, so
    // a pad that refuses to enter the bootloader looks the same to the host at this point.
    if (bootStrings_.OnStringRead(index) && options_.entersBootloader)
        SwitchTo(Mode::kBootloader, options_.leaveDelayMs, options_.bootloaderDelayMs);
    return true;
}

bool MousePadBootloaderModel::FeatureReport(int, std::span<const std::uint8_t>) {
    return false;
}

bool MousePadBootloaderModel::OutputReport(int handle, std::span<const std::uint8_t> report) {
    if (mode_ != Mode::kBootloader || handle != handle_ || report.size() != kind2::kReportSize)
        return false;
    // The report that reaches the limit is accepted but neither processed nor answered. The count
    // is kept when the pad is plugged in again, so a later bootloader session ends at its first
    // report.
    if (options_.unplugAfterOutputs && ++outputs_ >= *options_.unplugAfterOutputs) {
        mode_ = Mode::kAbsent;
        scheduler_.After(0, [this] {
            if (host_) host_->DevicesChanged();
        });
        return true;
    }
    const auto outcome = core_.OnReport(report);
    // The leaving event is queued before the reply. With the defaults the reply still comes first,
    // at 0 ms against 20; if both delays were equal, the device would leave first and the reply
    // would be dropped.
    if (outcome.restart) SwitchTo(Mode::kPad, options_.restartDelayMs, options_.reenumerateDelayMs);
    if (!outcome.reply) return true;
    // The handle is remembered so that a reply falling due after the device has left or come back
    // under another handle is discarded.
    const int handleNow = handle_;
    const auto reply = *outcome.reply;
    scheduler_.After(static_cast<std::uint64_t>(options_.replyLatencyMs), [this, reply, handleNow] {
        if (mode_ == Mode::kBootloader && handle_ == handleNow && host_)
            host_->DeliverInput(handleNow, 0, reply);
    });
    return true;
}

}  // namespace vt::firmware::sim
