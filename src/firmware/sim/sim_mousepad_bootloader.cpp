/*
 * Simulates a mouse pad that turns into its bootloader and back, driven by host calls and by timed
 * scheduler callbacks. StringDescriptor watches for the boot sequence and starts SwitchTo. In
 * bootloader mode OutputReport passes the request to Execute, which works on the registers and the
 * flash image, and then queues the reply. mode_ and handle_ gate the host's calls, so a handle
 * from before a mode change is refused. A host must write the enable, timing and address registers
 * before it erases or programs.
 */
#include "firmware/sim/sim_mousepad_bootloader.h"

#include <algorithm>
#include <string>

#include "firmware/bootloader_values.h"

namespace vt::firmware::sim {

using namespace kind2;

namespace {
constexpr std::uint16_t kPadUsagePage = 0xFF32;
constexpr std::uint8_t kPadReportId = 4;
constexpr std::uint16_t kPadReportLength = 64;
}  // namespace

SimMousePadBootloader::SimMousePadBootloader(SimScheduler& scheduler, SimMousePadOptions options)
    : scheduler_(scheduler), options_(options) {
    // The bootloader's own range gets a different pattern from the erasable one, both cut to the
    // low byte: offset 100 gives 1300 >> 2 = 325, stored as 69, and offset 0x3800 gives 0xC3.
    for (std::size_t i = 0; i < flash_.size(); ++i)
        flash_[i] = static_cast<std::uint8_t>(i >= kOwnRangeOffset ? 0xC3 ^ i : (i * 13) >> 2);
    handle_ = scheduler_.NewHandle();
}

HidDeviceInfo SimMousePadBootloader::PadInfo() const {
    HidDeviceInfo info;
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

HidDeviceInfo SimMousePadBootloader::BootloaderInfo() const {
    HidDeviceInfo info;
    info.pluggedIn = true;
    // The qualifier is needed: a plain kVendorId would find the class's own constant, 0x3938, and
    // give the bootloader the pad's identity.
    info.vendorId = kind2::kVendorId;
    info.productId = kind2::kProductId;
    info.usagePage = kind2::kUsagePage;
    info.usage = kind2::kUsage;
    info.inputReportLength = kReportSize;
    info.outputReportLength = kReportSize;
    info.busIdentity = "3-" + std::to_string(busIdentity_);
    return info;
}

std::vector<SimHidDevice> SimMousePadBootloader::Devices() const {
    if (mode_ == Mode::kPad) return {{handle_, PadInfo()}};
    if (mode_ == Mode::kBootloader) return {{handle_, BootloaderInfo()}};
    return {};
}

std::optional<SimHidDevice> SimMousePadBootloader::ApplicationDevice() const {
    if (mode_ != Mode::kPad) return std::nullopt;
    return SimHidDevice{handle_, PadInfo()};
}

void SimMousePadBootloader::PlugInPad() {
    mode_ = Mode::kPad;
    ++busIdentity_;
    handle_ = scheduler_.NewHandle();
    stringStep_ = 0;
    scheduler_.After(0, [this] {
        if (host_) host_->DevicesChanged();
    });
}

// The old mode keeps answering until leaveDelayMs has passed, then the device is absent for
// arriveDelayMs. With the default 50 and 400 the bootloader appears 450 ms after the last string
// read.
void SimMousePadBootloader::SwitchTo(Mode mode, int leaveDelayMs, int arriveDelayMs) {
    scheduler_.After(static_cast<std::uint64_t>(leaveDelayMs), [this, mode, arriveDelayMs] {
        mode_ = Mode::kAbsent;
        if (host_) host_->DevicesChanged();
        scheduler_.After(static_cast<std::uint64_t>(arriveDelayMs), [this, mode] {
            mode_ = mode;
            ++busIdentity_;
            handle_ = scheduler_.NewHandle();
            stringStep_ = 0;
            // Write enable and timing do not carry over to the new mode, so the host has to write
            // them again; address_ and the flash contents stay.
            enable_ = {};
            timing_ = 0;
            if (host_) host_->DevicesChanged();
        });
    });
}

bool SimMousePadBootloader::StringDescriptor(int handle, int index) {
    if (mode_ != Mode::kPad || handle != handle_) return false;
    const auto& boot = kKind2BootStringIndexes;
    // The indexes must come in order. A wrong one restarts the sequence, but if it equals the
    // first index it already counts as step one.
    if (index == boot[stringStep_])
        ++stringStep_;
    else
        stringStep_ = index == boot[0] ? 1 : 0;
    if (stringStep_ == boot.size()) {
        stringStep_ = 0;
        if (options_.entersBootloader)
            SwitchTo(Mode::kBootloader, options_.leaveDelayMs, options_.bootloaderDelayMs);
    }
    return true;
}

bool SimMousePadBootloader::FeatureReport(int, std::span<const std::uint8_t>) {
    return false;
}

bool SimMousePadBootloader::OutputReport(int handle, std::span<const std::uint8_t> report) {
    if (mode_ != Mode::kBootloader || handle != handle_ || report.size() != kReportSize)
        return false;
    // The short circuit means outputs_ counts only while a limit is set. With a limit of 3 the
    // third report is accepted but neither executed nor answered.
    if (options_.unplugAfterOutputs && ++outputs_ >= *options_.unplugAfterOutputs) {
        mode_ = Mode::kAbsent;
        scheduler_.After(0, [this] {
            if (host_) host_->DevicesChanged();
        });
        return true;
    }
    Report request;
    std::copy(report.begin(), report.end(), request.begin());
    std::array<std::uint8_t, kReplySize> reply{};
    // The reply starts with the request's own bytes from the command onwards.
    std::copy_n(request.begin() + 1, kReplyDataOffset, reply.begin());
    // Runs before the fault check, so kNoReply loses the answer but not the effect: the erase or
    // write has still happened.
    Execute(request, reply);
    const auto readAddress = static_cast<std::uint16_t>(request[2] | request[3] << 8);
    if (TakeFault(faults_, request[1], readAddress) == SimFaultKind::kNoReply) return true;
    // Keeps the handle of the asking session; a reply that comes due after the bootloader has left
    // or returned under a new handle is dropped.
    const int handleNow = handle_;
    scheduler_.After(static_cast<std::uint64_t>(options_.replyLatencyMs), [this, reply, handleNow] {
        if (mode_ == Mode::kBootloader && handle_ == handleNow && host_)
            host_->DeliverInput(handleNow, 0, reply);
    });
    return true;
}

// Low byte first and relative to kFlashBase: {0x00, 0x02} is offset 0x200, image address 0xC200.
// Reads carry an absolute address instead.
std::uint32_t SimMousePadBootloader::AddressOffset() const {
    return static_cast<std::uint32_t>(address_[0] | address_[1] << 8);
}

void SimMousePadBootloader::Execute(const Report& request,
                                    std::array<std::uint8_t, kReplySize>& reply) {
    const bool enabled = enable_ == kKind2WriteEnableValue;
    const std::uint32_t offset = AddressOffset();
    switch (request[1]) {
        case kRegisterWrite: {
            const std::size_t length = std::min<std::size_t>(request[4], kMaxData);
            const std::uint8_t* value = request.data() + kDataOffset;
            if (request[3] != kRegisterWriteTag) break;
            if (request[2] == kWriteEnable && length == 2) enable_ = {value[0], value[1]};
            if (request[2] == kTiming && length == 2)
                timing_ = static_cast<std::uint16_t>(value[0] | value[1] << 8);
            if (request[2] == kAddress && length == 2) address_ = {value[0], value[1]};
            // A write that fails a condition is ignored, though the host still gets its reply. The
            // address does not advance afterwards, so the host sets it again for the next chunk.
            if (request[2] == kData && enabled && timing_ == kProgramTiming &&
                offset + length <= kOwnRangeOffset) {
                const auto imageAddress = static_cast<std::uint16_t>(kFlashBase + offset);
                std::array<std::uint8_t, kMaxData> data{};
                std::copy_n(value, length, data.begin());
                // The corruption swaps two bytes, which leaves the 16-bit sum as it was.
                if (TakeFault(faults_, kData, imageAddress) == SimFaultKind::kVerifyError)
                    std::swap(data[0], data[1]);
                // Programming can clear bits but not set them: 0x3C written over 0xF0 leaves 0x30.
                // The page has to be erased to 0xFF first for the data to land unchanged.
                for (std::size_t i = 0; i < length; ++i) flash_[offset + i] &= data[i];
            }
            break;
        }
        case kErase:
            // Any offset within a page erases the whole page: 0x2A7 rounds down to 0x200. Since
            // 0x3800 is a page boundary, a page that starts below it cannot reach the protected
            // range.
            if (enabled && timing_ == kEraseTiming && offset < kOwnRangeOffset)
                std::fill_n(flash_.begin() + offset / kPageSize * kPageSize, kPageSize, 0xFF);
            break;
        case kRead: {
            // Needs no write enable and covers the protected range too. The 32-bit sum does not
            // wrap, so 32 bytes from 0xFFF0 give 16 flash bytes and then 16 times 0xFF.
            const std::uint32_t address = request[2] | request[3] << 8;
            for (std::uint32_t i = 0; i < kWriteSize; ++i) {
                const std::uint32_t a = address + i;
                reply[kReplyDataOffset + i] =
                    a >= kFlashBase && a < kFlashBase + kFlashSize ? flash_[a - kFlashBase] : 0xFF;
            }
            break;
        }
        case kRestart:
            SwitchTo(Mode::kPad, options_.restartDelayMs, options_.reenumerateDelayMs);
            break;
        default:
            break;
    }
}

}  // namespace vt::firmware::sim
