/*
 * Models the keyboard's bootloader as a small state machine over a flash array. Feature reports
 * advance unlockStep_, and the initialise command turns a completed sequence into initialised_,
 * without which erase, write and read are refused. OnPacket lets Execute work in a copy of the
 * request, then returns that copy with a status and a fresh checksum. Faults alter or drop the
 * reply only after the command has run.
 */
#include "sim/bootloader/kind1_bootloader_core.h"

#include <algorithm>

#include "firmware/bootloader_values.h"

namespace vt::firmware::sim {

using namespace kind1;

namespace {

// Packet offsets read here on their own rather than through the program's PacketFields: the
// simulated bootloader is an independent reading of the layout.
constexpr std::size_t kDataOffset = 6;
constexpr std::size_t kChecksumOffset = kPacketSize - 1;

}  // namespace

Kind1BootloaderCore::Kind1BootloaderCore() {
    // Fills both ranges with address-dependent patterns, cut to eight bits: address 8 holds 0x1F,
    // address 0xF001 holds 0xB1.
    for (std::size_t a = 0; a < flash_.size(); ++a)
        flash_[a] = static_cast<std::uint8_t>(a >= kOwnRangeStart ? 0xB0 ^ a : (a * 31) >> 3);
}

void Kind1BootloaderCore::Reset() {
    unlockStep_ = 0;
    initialised_ = false;
}

void Kind1BootloaderCore::OnFeatureReport(std::span<const std::uint8_t> report) {
    const auto matches = [&](std::size_t step) {
        return std::equal(report.begin(), report.end(), kKind1UnlockSequence[step].begin(),
                          kKind1UnlockSequence[step].end());
    };
    // The size test comes first and keeps matches() inside the sequence. A wrong report that
    // equals the first step counts as a new start, not as a plain failure. A further report after
    // the last step also ends up in the else branch, but leaves initialised_ alone.
    if (unlockStep_ < kKind1UnlockSequence.size() && matches(unlockStep_))
        ++unlockStep_;
    else
        unlockStep_ = matches(0) ? 1 : 0;
}

Kind1BootloaderCore::Outcome Kind1BootloaderCore::OnPacket(const Packet& request) {
    Outcome outcome;
    Packet reply = request;
    // Fillers are answered before the fault lookup and the checksum test, so neither applies to
    // them.
    if (request[1] == kFiller) {
        reply[2] = kUnknownCommand;
        reply[kChecksumOffset] = PacketChecksum(reply);
        outcome.reply = reply;
        return outcome;
    }
    const auto fault = TakeFault(faults_, request[1], PacketAddress(request));
    if (request[kChecksumOffset] != PacketChecksum(request)) {
        reply[2] = kChecksumError;
    } else {
        reply[2] = static_cast<std::uint8_t>(Execute(reply, outcome.restart));
        if (request[1] == kRestart) return outcome;  // restart is not answered
    }
    if (fault == BootloaderFaultKind::kNoReply) return outcome;
    if (fault == BootloaderFaultKind::kVerifyError && request[1] == kRead) {
        reply[2] = kVerifyError;
        reply[kDataOffset] ^= 0xFF;
    }
    reply[kChecksumOffset] = PacketChecksum(reply);
    if (fault == BootloaderFaultKind::kBadChecksum) ++reply[kChecksumOffset];
    outcome.reply = reply;
    return outcome;
}

// `reply` comes in as the request and is both input and output: a write or read replaces its data
// bytes, and the caller sets the status in byte 2 only after byte 2 has been read here as the
// restart marker.
int Kind1BootloaderCore::Execute(Packet& reply, bool& restart) {
    const std::uint8_t command = reply[1];
    if (command == kInitialise) {
        initialised_ = unlockStep_ == kKind1UnlockSequence.size();
        return initialised_ ? kOk : kInitialiseFailed;
    }
    if (command == kRestart) {
        restart = reply[2] == kRestartMarker;
        return restart ? kOk : kUnknownCommand;
    }
    if (command != kErase && command != kWrite && command != kRead) return kUnknownCommand;
    if (!initialised_) return kInitialiseFailed;

    const std::uint32_t address = PacketAddress(reply);
    const std::uint32_t count = reply[5];
    if (count > kMaxData) return kUnknownCommand;
    std::uint8_t* data = reply.data() + kDataOffset;
    if (command == kErase) {
        // Rounds down to the start of the block: 0x2345 erases from 0x2000. The last block allowed
        // starts at 0xE000.
        const std::uint32_t block = address / kEraseBlock * kEraseBlock;
        if (block + kEraseBlock > kOwnRangeStart) return kProtectedRange;
        std::fill_n(flash_.begin() + block, kEraseBlock, 0xFF);
        return kOk;
    }
    // The end may touch the protected range but not enter it: at 0xEFFF one byte is accepted, two
    // are refused.
    if (address + count > kOwnRangeStart) return kProtectedRange;
    if (command == kWrite) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // Programming can only clear bits: writing 0x3C over 0xF0 leaves 0x30.
            flash_[address + i] &= data[i];
            data[i] = flash_[address + i];  // the echo shows what the flash now holds
        }
        return kOk;
    }
    // The comparison has to precede the copy, which overwrites the expected bytes with the flash
    // contents.
    const bool same = std::equal(data, data + count, flash_.begin() + address);
    std::copy_n(flash_.begin() + address, count, data);
    return same ? kOk : kVerifyError;
}

}  // namespace vt::firmware::sim
