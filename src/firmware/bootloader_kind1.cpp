/*
 * Runs a firmware update over a claimed bootloader: initialise, erase, write, read back, restart.
 * Each command goes through Send, which notes the command, address and count it expects back and
 * pumps messages until OnInputReport has judged a reply, the bootloader is gone or time runs out.
 * Reply data lands in writeEcho_ or readBack_, which TransferProgram compares with work_. The
 * request and reply fields hold one request, so commands must not overlap, and OnInputReport has
 * to be reached from within the pump.
 */
#include "firmware/bootloader_kind1.h"

#include <algorithm>
#include <optional>
#include <string>

#include "firmware/bootloader_values.h"

namespace vt::firmware {

using namespace kind1;

namespace {
constexpr int kProbeReads = 10;
// Settings 0 to 3 are tried, so a full probe takes 4 times 10, or 40, reads.
constexpr int kMaxFillers = 3;
constexpr std::uint32_t kProgressStep = 1024;
constexpr int kRestartTries = 5;
constexpr int kRestartGapMs = 10;
}  // namespace

BootloaderKind1::BootloaderKind1(BootloaderLink& link, FirmwareProgress& progress)
    : link_(link), progress_(progress) {}

bool BootloaderKind1::BootloaderGone() {
    return !link_.HoldsBootloader() || !link_.BootloaderPluggedIn();
}

void BootloaderKind1::OnHidDeviceChange() {
    // An unplugged bootloader is handed back at once; a pending Send stops waiting through
    // BootloaderGone.
    if (link_.HoldsBootloader() && !link_.BootloaderPluggedIn()) link_.CheckInBootloader();
}

void BootloaderKind1::OnInputReport(std::uint8_t reportId, std::span<const std::uint8_t> data) {
    // The data comes without the report id, hence one byte less than a packet.
    if (reportId != kReportId || data.size() != kPacketSize - 1) return;
    const Packet p = PacketFromInput(reportId, data.first<kPacketSize - 1>());
    const PacketFields reply = ReadPacket(p);
    // Answers to other commands (the fillers', or a late one) do not concern this request.
    if (reply.command != requestCommand_ || reply_.judged) return;
    // The first reply with the right command settles the request, even if its checksum, address or
    // count is wrong; later ones are ignored.
    reply_.judged = true;
    reply_.status = reply.status;
    reply_.valid = reply.checksum == PacketChecksum(p) && reply.address == requestAddress_ &&
                   reply.count == requestCount_;
    if (!reply_.valid) return;
    const std::size_t address = reply.address;
    const std::size_t count = reply.count;
    // Guards the copies below; the sum is taken in size_t, so a high address cannot wrap round to
    // a small one.
    if (count > kMaxData || address + count > kFirmwareImageSize) return;
    const auto* from = reply.data.data();
    if (reply.command == kWrite) std::copy_n(from, count, writeEcho_.begin() + address);
    // Reads made by the speed probe only count as answers and leave readBack_ untouched.
    if (reply.command == kRead && !probing_) std::copy_n(from, count, readBack_.begin() + address);
}

int BootloaderKind1::Send(Packet packet) {
    if (!link_.HoldsBootloader()) return -1;
    // Cleared before the new request goes out; a reply left over from the last one would end the
    // wait at once.
    reply_ = {};
    PacketFields request = ReadPacket(packet);
    requestCommand_ = request.command;
    requestAddress_ = request.address;
    requestCount_ = request.count;
    if (request.command == kRestart) request.status = kRestartMarker;
    request.reportId = kReportId;
    // Computed after the report id and restart marker are set, so that both are in the packet it
    // is taken from.
    request.checksum = PacketChecksum(WritePacket(request));
    packet = WritePacket(request);
    if (!link_.WriteOutputReport(packet)) return -1;
    // A restart is not waited for: 0 here says only that the report was written.
    if (request.command == kRestart) {
        progress_.SetFirmwareWriting(false);
        return 0;
    }
    // Fillers keep the same bytes (and the request's checksum) under command 255.
    PacketFields filler = request;
    filler.command = kFiller;
    for (int i = 0; i < fillerCount_; ++i)
        if (!link_.WriteOutputReport(WritePacket(filler))) return -1;
    PumpUntil(
        link_, [this] { return reply_.judged || BootloaderGone(); }, kReplyTimeoutMs);
    // Gives the device's own status for a valid reply, and -1 for a timeout, a lost bootloader or
    // a reply that does not match.
    return reply_.judged && reply_.valid ? reply_.status : -1;
}

int BootloaderKind1::Initialise() {
    if (!link_.HoldsBootloader()) return -1;
    // If the first unlock report is refused, the rest are skipped and initialising goes on; once
    // the first is accepted, a failure of any later one ends it.
    if (link_.SetFeatureReport(kKind1UnlockSequence[0])) {
        for (std::size_t i = 1; i < kKind1UnlockSequence.size(); ++i)
            if (!link_.SetFeatureReport(kKind1UnlockSequence[i])) return kInitialiseFailed;
    }
    fillerCount_ = 0;
    probing_ = true;
    const int result = Send(BuildPacket(kInitialise, 0));
    if (result == kOk) ProbeSpeed();
    probing_ = false;
    return result;
}

// Times ten reads at each filler count and keeps the fastest that answers all ten. Ties go to
// fewer fillers: 40, 25, 25 and 30 ms choose 1. If no setting completes, the count falls back to
// 0.
void BootloaderKind1::ProbeSpeed() {
    std::optional<std::uint64_t> bestTime;
    int best = 0;
    const std::uint8_t expected[1] = {work_[kProgramStart]};
    for (int fillers = 0; fillers <= kMaxFillers; ++fillers) {
        fillerCount_ = fillers;
        const std::uint64_t start = link_.NowMs();
        int done = 0;
        for (; done < kProbeReads; ++done) {
            // The probe measures round trips: the old firmware's byte may differ from the new
            // image's, so a verify error still counts as an answer.
            const int result = Send(BuildPacket(kRead, kProgramStart, expected));
            if (result != kOk && result != kVerifyError) break;
        }
        if (done < kProbeReads) continue;
        const std::uint64_t elapsed = link_.NowMs() - start;
        if (!bestTime || elapsed < *bestTime) {
            bestTime = elapsed;
            best = fillers;
        }
    }
    fillerCount_ = best;
}

// Erases the program area block by block and stops at the first block that is not confirmed.
bool BootloaderKind1::Erase() {
    for (std::uint32_t offset = 0; offset < kProgramSize; offset += kEraseBlock) {
        if (Send(BuildPacket(kErase, static_cast<std::uint16_t>(kProgramStart + offset))) != kOk)
            return false;
    }
    return true;
}

// Writes and verifies with the same loop: the command decides whether the device's answers are
// looked up in writeEcho_ or readBack_.
bool BootloaderKind1::TransferProgram(std::uint8_t command) {
    const bool verify = command == kRead;
    FirmwareImageBytes& answer = verify ? readBack_ : writeEcho_;
    progress_.SetProgressRange(0, static_cast<int>(kProgramSize), 0);
    bool ok = true;
    std::uint32_t done = 0;
    while (done < kProgramSize) {
        const std::uint32_t address = kProgramStart + done;
        // The last chunk is shorter when the program size is not a multiple of kMaxData.
        const std::uint32_t count = std::min<std::uint32_t>(kProgramSize - done, kMaxData);
        const auto chunk = std::span<const std::uint8_t>(work_).subspan(address, count);
        // A chunk the device does not answer must never compare equal by accident.
        std::transform(chunk.begin(), chunk.end(), answer.begin() + address,
                       [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
        const int result = Send(BuildPacket(command, static_cast<std::uint16_t>(address), chunk));
        // A good status alone does not pass a chunk; the bytes sent back have to match as well.
        const bool same = std::equal(chunk.begin(), chunk.end(), answer.begin() + address);
        if (result != kOk || !same) {
            ok = false;
            // Verifying reads on past a verify error so the whole area is checked.
            if (!verify || (result != kOk && result != kVerifyError)) break;
        }
        const std::uint32_t before = done;
        done += count;
        // Progress is reported only when a 1024-byte boundary is crossed: going from 1000 to 1056
        // reports, from 1056 to 1112 does not.
        if (done / kProgressStep != before / kProgressStep)
            progress_.SetProgress(static_cast<int>(done));
    }
    progress_.CompleteProgress();
    return ok;
}

bool BootloaderKind1::RestartAndWait() {
    bool sent = false;
    for (int i = 0; i < kRestartTries && !sent; ++i) {
        if (link_.Terminating() || BootloaderGone()) return false;
        link_.ProcessMessages(0);
        link_.Pause(kRestartGapMs);
        sent = Send(BuildPacket(kRestart, 0)) >= 0;
    }
    if (!sent) return false;

    const auto before = link_.UpdatedDevice();
    // Without an updated device at this point noted stays empty, and any plugged-in device then
    // counts as new.
    const std::optional<std::string> noted =
        before ? std::optional(before->busIdentity) : std::nullopt;
    const auto deviceIsNew = [this, noted] {
        const auto now = link_.UpdatedDevice();
        return now && now->pluggedIn && now->busIdentity != noted;
    };
    // Waits in two stages, each with its own timeout: first for the bootloader to go and the old
    // bus identity to vanish, then for a plugged-in device with another identity. If "1-7" was
    // noted, "1-8" meets both conditions once the bootloader has gone.
    const bool left = PumpUntil(
        link_,
        [&] {
            const auto now = link_.UpdatedDevice();
            return BootloaderGone() && (!now || !now->pluggedIn || now->busIdentity != noted);
        },
        kReenumerateTimeoutMs);
    return left && PumpUntil(link_, deviceIsNew, kReenumerateTimeoutMs);
}

void BootloaderKind1::UpdateFirmwareKind1(const FirmwareImageBytes& image) {
    // A claim left from before is released first, so that the search below starts without one.
    if (link_.HoldsBootloader()) link_.CheckInBootloader();
    const auto updated = link_.UpdatedDevice();
    const bool claimed =
        updated && link_.CheckOutBootloader([&updated](const BootloaderHidInfo& candidate) {
            return ClaimTest(*updated, candidate);
        });
    if (!claimed) {
        progress_.SetStateRow(kRowInitialFailed);
        return;
    }
    // Has to be copied before Initialise, whose speed probe already reads a byte of work_.
    work_ = image;

    bool initialised = false;
    // Every failure up to verifying uses up one attempt. Initialising is not repeated once it has
    // succeeded, so a failed write or verify starts again at the erase.
    for (int attempt = 0; attempt < kAttempts && !link_.Terminating() && !BootloaderGone();
         ++attempt) {
        if (!initialised) {
            progress_.SetStateRow(kRowInitialising);
            if (Initialise() != kOk) {
                progress_.SetStateRow(kRowInitialFailed);
                continue;
            }
            initialised = true;
        }
        progress_.SetStateRow(kRowWriting);
        if (!Erase() || !TransferProgram(kWrite)) {
            progress_.SetStateRow(kRowWriteFailed);
            continue;
        }
        progress_.SetStateRow(kRowVerifying);
        if (!TransferProgram(kRead)) {
            progress_.SetStateRow(kRowVerifyFailed);
            continue;
        }
        progress_.SetStateRow(kRowRestarting);
        // The loop ends here either way: a failed restart is shown but not tried again, since the
        // image has already been verified.
        progress_.SetStateRow(RestartAndWait() ? kRowUpdateSucceeded : kRowRestartFailed);
        break;
    }
    // Reached from every way out of the loop, so the bootloader does not stay claimed after the
    // update.
    if (link_.HoldsBootloader()) link_.CheckInBootloader();
}

}  // namespace vt::firmware
