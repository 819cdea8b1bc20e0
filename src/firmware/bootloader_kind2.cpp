/*
 * Drives the mouse pad's flash update from start to finish. UpdateFirmwareKind2 gets hold of the
 * bootloader, erases and programs the region, reads it back and restarts the pad. Each register
 * write or command is one report through Send, which pumps messages until OnInputReport stores a
 * reply. Hot-plug events arrive during the same pumping, so reply_, replied_ and waiting_ are how
 * the callbacks talk to the waiting code. Write replies are not judged one by one: a lost
 * bootloader or a differing read-back decides the outcome.
 */
#include "firmware/bootloader_kind2.h"

#include <algorithm>
#include <memory>

#include "firmware/bootloader_values.h"

namespace vt::firmware {

using namespace kind2;

namespace {
constexpr std::uint32_t kProgressStep = 1024;
// The region 0xC000..0xF7FF is 0x3800 bytes and is passed over twice, so 2 * 0x3800 = 0x7000. Both
// totals must change with the region.
constexpr int kProgressTotal = 0x7000;  // erasing and programming, 14 KiB each
constexpr int kReadBackTotal = 0x3800;
}  // namespace

BootloaderKind2::BootloaderKind2(BootloaderLink& link, FirmwareProgress& progress)
    : link_(link), progress_(progress) {}

bool BootloaderKind2::BootloaderGone() {
    return !link_.HoldsBootloader() || !link_.BootloaderPluggedIn();
}

bool BootloaderKind2::PadPresent() {
    const auto pad = link_.UpdatedDevice();
    return pad && pad->pluggedIn;
}

// The release comes before the claim, so one event can drop an unplugged bootloader and take up
// its successor. Outside the wait nothing is claimed.
void BootloaderKind2::OnHidDeviceChange() {
    if (link_.HoldsBootloader() && !link_.BootloaderPluggedIn()) link_.CheckInBootloader();
    if (waiting_ && !link_.HoldsBootloader()) link_.CheckOutBootloader(ClaimTest);
}

void BootloaderKind2::OnInputReport(std::uint8_t, std::span<const std::uint8_t> data) {
    // A report of another length is ignored, and Send keeps waiting.
    if (data.size() != kReplySize) return;
    std::copy(data.begin(), data.end(), reply_.begin());
    replied_ = true;
}

bool BootloaderKind2::Send(const Report& report) {
    if (!link_.HoldsBootloader()) return false;
    // Cleared before the write, so a reply left from an earlier report cannot pass for this one's.
    replied_ = false;
    if (!link_.WriteOutputReport(report)) return false;
    // The flag drops once the restart report is written, before the wait, since the bootloader may
    // leave without replying.
    if (ReadRequest(report).command == kRestart) progress_.SetFirmwareWriting(false);
    // Losing the device ends the wait early; otherwise silence costs kReplyTimeoutMs per report.
    PumpUntil(
        link_, [this] { return replied_ || BootloaderGone(); }, kReplyTimeoutMs);
    return replied_;
}

void BootloaderKind2::WriteRegister(std::uint8_t reg, std::span<const std::uint8_t> value) {
    Send(BuildRegisterWrite(reg, value));
}

void BootloaderKind2::EnableWrite(bool enable) {
    const std::array<std::uint8_t, 2> off = {0, 0};
    WriteRegister(kWriteEnable, enable ? kKind2WriteEnableValue : off);
}

// Erases the whole region page by page, then programs it. Send results are dropped: once the
// device is released, Send returns at once, so the loops run out quickly and the caller checks
// BootloaderGone.
void BootloaderKind2::EraseAndProgram() {
    for (std::uint32_t page = kRegionStart; page < kRegionEnd; page += kPageSize) {
        EnableWrite(true);
        WriteRegister(kTiming, TimingValue(kEraseTiming));
        WriteRegister(kAddress, AddressValue(static_cast<std::uint16_t>(page)));
        Send(BuildCommand(kErase));
        EnableWrite(false);
        if ((page - kRegionStart + kPageSize) % kProgressStep == 0)
            progress_.AdvanceProgress(kProgressStep);
    }
    EnableWrite(true);
    WriteRegister(kTiming, TimingValue(kProgramTiming));
    for (std::uint32_t a = kRegionStart; a < kRegionEnd; a += kWriteSize) {
        WriteRegister(kAddress, AddressValue(static_cast<std::uint16_t>(a)));
        // The image is indexed by absolute device address, so no offset is subtracted here.
        WriteRegister(kData, std::span<const std::uint8_t>(work_).subspan(a, kWriteSize));
        if ((a - kRegionStart + kWriteSize) % kProgressStep == 0)
            progress_.AdvanceProgress(kProgressStep);
    }
    EnableWrite(false);
    progress_.CompleteProgress();
}

bool BootloaderKind2::ReadBack(FirmwareImageBytes& readBack) {
    // Bytes outside the region stay 0xFF, as in an accepted image, because the whole array goes to
    // Sum16.
    readBack.fill(0xFF);
    progress_.SetProgressRange(0, kReadBackTotal, 0);
    bool ok = true;
    for (std::uint32_t a = kRegionStart; a < kRegionEnd; a += kWriteSize) {
        ok = Send(BuildRead(static_cast<std::uint16_t>(a)));
        if (!ok) break;
        std::copy_n(ReadReply(reply_).data.begin(), kWriteSize, readBack.begin() + a);
        if ((a - kRegionStart + kWriteSize) % kProgressStep == 0)
            progress_.AdvanceProgress(kProgressStep);
    }
    progress_.CompleteProgress();
    return ok;
}

bool BootloaderKind2::Restart() {
    // A bootloader that is gone cannot be restarted: waiting for the pad would never end.
    if (BootloaderGone()) return PadPresent();
    Send(BuildCommand(kRestart));
    progress_.SetCancellable(true);
    // The bootloader must leave first and the pad appear second. Neither wait has a time limit;
    // only termination cuts them short, and the result then tells whether the pad is back.
    PumpUntil(
        link_, [this] { return BootloaderGone(); }, std::nullopt);
    const bool back = PumpUntil(
        link_, [this] { return PadPresent(); }, std::nullopt);
    progress_.SetCancellable(false);
    return back;
}

void BootloaderKind2::UpdateFirmwareKind2(const FirmwareImageBytes& image) {
    work_ = image;
    progress_.SetStateRow(kRowInitialising);
    bool stopped = false;
    if (PadPresent()) {
        // Set before the string reads, so that OnHidDeviceChange claims the bootloader whenever it
        // appears.
        waiting_ = true;
        for (int index : kKind2BootStringIndexes) link_.ReadUpdatedDeviceString(index);
        progress_.SetCancellable(true);
        PumpUntil(
            link_, [this] { return !BootloaderGone(); }, std::nullopt);
        // A stop asked for while the bootloader was arriving still holds: nothing is written.
        stopped = link_.Terminating();
        progress_.SetCancellable(false);
        waiting_ = false;
    } else if (!link_.HoldsBootloader()) {
        // An earlier update that was cut short left the pad in its bootloader: finish it there.
        link_.CheckOutBootloader(ClaimTest);
    }
    if (stopped || BootloaderGone()) {
        // A stop can leave a claimed bootloader held. Once released, a later update that finds the
        // pad absent can claim it again.
        if (link_.HoldsBootloader()) link_.CheckInBootloader();
        progress_.SetStateRow(kRowInitialFailed);
        return;
    }

    progress_.SetStateRow(kRowWriting);
    progress_.SetProgressRange(0, kProgressTotal, 0);
    EraseAndProgram();
    if (BootloaderGone()) {
        // Unplugged while writing: it comes back as the bootloader, ready for the next update.
        if (link_.HoldsBootloader()) link_.CheckInBootloader();
        progress_.SetStateRow(kRowWriteFailed);
        return;
    }

    progress_.SetStateRow(kRowVerifying);
    const std::uint16_t expectedSum = Sum16(work_);
    auto readBack = std::make_unique<FirmwareImageBytes>();
    const bool read = ReadBack(*readBack);
    // The sum alone misses swapped or offsetting bytes, so the region is compared as well.
    const bool same = read && Sum16(*readBack) == expectedSum &&
                      std::equal(work_.begin() + kRegionStart, work_.begin() + kRegionEnd,
                                 readBack->begin() + kRegionStart);
    if (!same) {
        progress_.SetStateRow(kRowVerifyFailed);
        // The result is ignored so that the verify failure stays the last state shown.
        Restart();
    } else {
        progress_.SetStateRow(kRowRestarting);
        progress_.SetStateRow(Restart() ? kRowUpdateSucceeded : kRowRestartFailed);
    }
    if (link_.HoldsBootloader()) link_.CheckInBootloader();
}

}  // namespace vt::firmware
