/*
 * Simulates a keyboard with its bootloader, so that an update can run without hardware. Output
 * reports reach Answer, which lets Execute act on the simulated flash and sends the result back
 * through the scheduler; the host is not called from within OutputReport. Flash commands work only
 * after the feature reports of the unlock sequence and then an initialise command. A restart or
 * unplug removes the device, and each PlugIn gives it new handles and a new bus identity and locks
 * it again.
 */
#include "firmware/sim/sim_keyboard_bootloader.h"

#include <algorithm>
#include <string>

#include "firmware/bootloader_values.h"

namespace vt::firmware::sim {

using namespace kind1;

namespace {
constexpr std::uint8_t kOwnReportId = 9;
constexpr std::uint16_t kOwnUsagePage = 0xFF19;
}  // namespace

SimKeyboardBootloader::SimKeyboardBootloader(SimScheduler& scheduler, SimKeyboardOptions options)
    : scheduler_(scheduler), options_(options) {
    // The old firmware, and the bootloader's own code at the top.
    for (std::size_t a = 0; a < flash_.size(); ++a)
        flash_[a] = static_cast<std::uint8_t>(a >= kOwnRangeStart ? 0xB0 ^ a : (a * 31) >> 3);
    PlugIn();
}

HidDeviceInfo SimKeyboardBootloader::Info(std::uint16_t usagePage, std::uint16_t usage,
                                          std::uint8_t reportId) const {
    HidDeviceInfo info;
    info.pluggedIn = true;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = usagePage;
    info.usage = usage;
    info.inputReportLength = kPacketSize;
    info.outputReportLength = kPacketSize;
    info.inputReportIds = {reportId};
    info.outputReportIds = {reportId};
    // Both interfaces of one plug-in share this identity, which kind1::ClaimTest compares to tie
    // the bootloader to the keyboard being updated.
    info.busIdentity = "1-" + std::to_string(busIdentity_);
    return info;
}

std::vector<SimHidDevice> SimKeyboardBootloader::Devices() const {
    std::vector<SimHidDevice> devices;
    if (!present_) return devices;
    devices.push_back({appHandle_, Info(kOwnUsagePage, kOwnUsagePage, kOwnReportId)});
    if (options_.bootloaderInterface)
        devices.push_back({bootHandle_, Info(kUsagePage, kUsage, kReportId)});
    return devices;
}

std::optional<SimHidDevice> SimKeyboardBootloader::ApplicationDevice() const {
    if (!present_) return std::nullopt;
    return SimHidDevice{appHandle_, Info(kOwnUsagePage, kOwnUsagePage, kOwnReportId)};
}

// Flash contents are kept, but unlock progress and initialisation are lost, and handles from
// before no longer match.
void SimKeyboardBootloader::PlugIn() {
    present_ = true;
    ++busIdentity_;
    appHandle_ = scheduler_.NewHandle();
    bootHandle_ = scheduler_.NewHandle();
    unlockStep_ = 0;
    initialised_ = false;
}

void SimKeyboardBootloader::Leave() {
    present_ = false;
    // Without this, a reply waiting from before could still go out if the device were plugged in
    // again before its time.
    pending_.reset();
    scheduler_.After(0, [this] {
        if (host_) host_->DevicesChanged();
    });
}

void SimKeyboardBootloader::Unplug() {
    Leave();
}

bool SimKeyboardBootloader::StringDescriptor(int handle, int) {
    return present_ && handle == appHandle_;
}

bool SimKeyboardBootloader::FeatureReport(int handle, std::span<const std::uint8_t> report) {
    if (!present_ || handle != bootHandle_ || !options_.bootloaderInterface) return false;
    const auto matches = [&](std::size_t step) {
        return std::equal(report.begin(), report.end(), kKind1UnlockSequence[step].begin(),
                          kKind1UnlockSequence[step].end());
    };
    // A report out of order restarts the sequence, and counts as its first step if it matches that
    // one. Once the sequence is complete, any further report also takes the else branch, so the
    // next initialise fails until the sequence is sent again.
    if (unlockStep_ < kKind1UnlockSequence.size() && matches(unlockStep_))
        ++unlockStep_;
    else
        unlockStep_ = matches(0) ? 1 : 0;
    // A wrong report is accepted like a right one; the host learns of it only when initialise
    // fails.
    return true;
}

bool SimKeyboardBootloader::OutputReport(int handle, std::span<const std::uint8_t> report) {
    if (!present_ || handle != bootHandle_ || !options_.bootloaderInterface) return false;
    if (report.size() != kPacketSize) return false;
    Packet request;
    std::copy(report.begin(), report.end(), request.begin());
    received_.push_back(request);
    // The report that reaches the limit is recorded and reported as written, but is neither
    // executed nor answered.
    if (options_.unplugAfterOutputs && ++outputs_ >= *options_.unplugAfterOutputs) {
        Leave();
        return true;
    }
    Answer(request);
    return true;
}

void SimKeyboardBootloader::ScheduleReply(const Packet& reply, int delayMs) {
    // There is one slot for a waiting reply. A newer reply takes a new token, so the callback
    // scheduled for the older one finds its token outdated and does nothing.
    const int token = ++pendingToken_;
    pending_ = reply;
    scheduler_.After(static_cast<std::uint64_t>(delayMs), [this, token] {
        if (token != pendingToken_ || !pending_ || !present_) return;
        const Packet p = *pending_;
        // The slot is emptied before the host is called; doing it afterwards would wipe a reply
        // scheduled from inside DeliverInput.
        pending_.reset();
        if (host_) host_->DeliverInput(bootHandle_, p[0], std::span(p).subspan(1));
    });
}

void SimKeyboardBootloader::Answer(const Packet& request) {
    if (request[1] == kFiller) {
        // A filler pushes the waiting reply out sooner and is answered as unknown.
        if (pending_ && ++fillersSeen_ >= options_.fillersForFastReply) {
            const Packet waiting = *pending_;
            ScheduleReply(waiting, options_.replyLatencyMs);
        }
        Packet echo = request;
        echo[2] = kUnknownCommand;
        echo[kChecksumOffset] = PacketChecksum(echo);
        // The echo is scheduled directly, not through ScheduleReply, so that it does not displace
        // the waiting reply.
        scheduler_.After(static_cast<std::uint64_t>(options_.replyLatencyMs), [this, echo] {
            if (present_ && host_)
                host_->DeliverInput(bootHandle_, echo[0], std::span(echo).subspan(1));
        });
        return;
    }
    // Starting from a copy of the request echoes its command, address, count and data; Execute
    // then changes the data in place.
    Packet reply = request;
    const auto fault = TakeFault(faults_, request[1], PacketAddress(request));
    if (request[kChecksumOffset] != PacketChecksum(request)) {
        reply[2] = kChecksumError;
    } else {
        reply[2] = static_cast<std::uint8_t>(Execute(reply));
        // This holds for a refused restart too, but one with a bad checksum is answered with
        // kChecksumError.
        if (request[1] == kRestart) return;  // restart is not answered
    }
    // The command has already run by now, so a lost reply to an erase or write still leaves the
    // flash changed.
    if (fault == SimFaultKind::kNoReply) return;
    if (fault == SimFaultKind::kVerifyError && request[1] == kRead) {
        reply[2] = kVerifyError;
        reply[kDataOffset] ^= 0xFF;
    }
    // Has to follow all changes to status and data. The bad checksum fault then makes the sum
    // wrong by one.
    reply[kChecksumOffset] = PacketChecksum(reply);
    if (fault == SimFaultKind::kBadChecksum) ++reply[kChecksumOffset];
    fillersSeen_ = 0;
    const bool fast = options_.fillersForFastReply == 0;
    ScheduleReply(reply, fast ? options_.replyLatencyMs : options_.slowReplyLatencyMs);
}

int SimKeyboardBootloader::Execute(Packet& reply) {
    const std::uint8_t command = reply[1];
    if (command == kInitialise) {
        // A failed attempt also withdraws an earlier initialisation.
        initialised_ = unlockStep_ == kKind1UnlockSequence.size();
        return initialised_ ? kOk : kInitialiseFailed;
    }
    if (command == kRestart) {
        if (reply[2] != kRestartMarker) return kUnknownCommand;
        ++restarts_;
        // The second delay starts only when the device has left, so the host sees it disappear
        // first and come back later with new handles.
        scheduler_.After(static_cast<std::uint64_t>(options_.restartDelayMs), [this] {
            Leave();
            scheduler_.After(static_cast<std::uint64_t>(options_.reenumerateDelayMs), [this] {
                PlugIn();
                if (host_) host_->DevicesChanged();
            });
        });
        return kOk;
    }
    if (command != kErase && command != kWrite && command != kRead) return kUnknownCommand;
    // Initialise and restart are dealt with above, so a restart works on a locked device as well.
    if (!initialised_) return kInitialiseFailed;

    const std::uint32_t address = PacketAddress(reply);
    const std::uint32_t count = reply[5];
    if (count > kMaxData) return kUnknownCommand;
    std::uint8_t* data = reply.data() + kDataOffset;
    if (command == kErase) {
        // Rounds down to the start of the block: 0x8123 erases 0x8000 to 0x8FFF.
        const std::uint32_t block = address / kEraseBlock * kEraseBlock;
        if (block + kEraseBlock > kOwnRangeStart) return kProtectedRange;
        std::fill_n(flash_.begin() + block, kEraseBlock, 0xFF);
        return kOk;
    }
    // Applies to reads as well as writes. The 32-bit sum does not wrap for a 16-bit address.
    if (address + count > kOwnRangeStart) return kProtectedRange;
    if (command == kWrite) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // Programming can only clear bits, as in real flash: writing 0x3C over 0xF0 leaves
            // 0x30. The status is still kOk, so a missing erase shows only in the echoed data.
            flash_[address + i] &= data[i];
            data[i] = flash_[address + i];  // the echo shows what the flash now holds
        }
        return kOk;
    }
    // A read request carries the bytes the host expects. They must be compared before the next
    // line overwrites them with the flash contents; a count of 0 compares equal.
    const bool same = std::equal(data, data + count, flash_.begin() + address);
    std::copy_n(flash_.begin() + address, count, data);
    return same ? kOk : kVerifyError;
}

}  // namespace vt::firmware::sim
