/*
 * Models a bootloader driven through registers: the host writes an enable value, a timing value
 * and an address, and a later data write or erase takes effect only if they fit. A refused one
 * leaves the flash unchanged, and its reply does not show the refusal. Reads carry their own
 * address and need no enabling. BootStringSequence works apart from this and recognises the string
 * reads that call up the bootloader.
 */
#include "sim/bootloader/kind2_bootloader_core.h"

#include <algorithm>

#include "firmware/bootloader_values.h"

namespace vt::firmware::sim {

using namespace kind2;

namespace {

// Report offsets read here on their own rather than through the program's Request and Reply:
// the simulated bootloader is an independent reading of the layout.
constexpr std::size_t kDataOffset = 5;
constexpr std::size_t kReplyDataOffset = 4;

}  // namespace

Kind2BootloaderCore::Kind2BootloaderCore() {
    for (std::size_t i = 0; i < flash_.size(); ++i)
        flash_[i] = static_cast<std::uint8_t>(i >= kOwnRangeOffset ? 0xC3 ^ i : (i * 13) >> 2);
}

// The flash and the list of faults survive a reset.
void Kind2BootloaderCore::Reset() {
    enable_ = {};
    timing_ = 0;
    address_ = {};
}

Kind2BootloaderCore::Outcome Kind2BootloaderCore::OnReport(std::span<const std::uint8_t> report) {
    Outcome outcome;
    if (report.size() != kReportSize) return outcome;
    Report request;
    std::copy(report.begin(), report.end(), request.begin());
    Reply reply{};
    // Echoes request bytes 1 to 4 as reply bytes 0 to 3; a read then fills in the data after them.
    std::copy_n(request.begin() + 1, kReplyDataOffset, reply.begin());
    Execute(request, reply, outcome.restart);
    // Low byte first: 0x34, 0x12 gives 0x1234. In a register write these two bytes are the
    // register and its tag instead.
    const auto readAddress = static_cast<std::uint16_t>(request[2] | request[3] << 8);
    // The command has already run, so one that gets no reply has still had its effect.
    if (TakeFault(faults_, request[1], readAddress) != BootloaderFaultKind::kNoReply)
        outcome.reply = reply;
    return outcome;
}

// The registers hold an offset from the start of the flash, not an image address: {0x00, 0x02} is
// 0x0200.
std::uint32_t Kind2BootloaderCore::AddressOffset() const {
    return static_cast<std::uint32_t>(address_[0] | address_[1] << 8);
}

void Kind2BootloaderCore::Execute(const Report& request, Reply& reply, bool& restart) {
    const bool enabled = enable_ == kKind2WriteEnableValue;
    const std::uint32_t offset = AddressOffset();
    switch (request[1]) {
        case kRegisterWrite: {
            // Cutting the length to kMaxData keeps the copy inside `data` below.
            const std::size_t length = std::min<std::size_t>(request[4], kMaxData);
            const std::uint8_t* value = request.data() + kDataOffset;
            if (request[3] != kRegisterWriteTag) break;
            if (request[2] == kWriteEnable && length == 2) enable_ = {value[0], value[1]};
            if (request[2] == kTiming && length == 2)
                timing_ = static_cast<std::uint16_t>(value[0] | value[1] << 8);
            if (request[2] == kAddress && length == 2) address_ = {value[0], value[1]};
            // The whole write must end before the bootloader's own range. The address does not
            // advance afterwards, so the next block needs a new address write.
            if (request[2] == kData && enabled && timing_ == kProgramTiming &&
                offset + length <= kOwnRangeOffset) {
                const auto imageAddress = static_cast<std::uint16_t>(kFlashBase + offset);
                std::array<std::uint8_t, kMaxData> data{};
                std::copy_n(value, length, data.begin());
                // The corruption swaps two bytes, which leaves the 16-bit sum as it was.
                if (TakeFault(faults_, kData, imageAddress) == BootloaderFaultKind::kVerifyError)
                    std::swap(data[0], data[1]);
                for (std::size_t i = 0; i < length; ++i) flash_[offset + i] &= data[i];
            }
            break;
        }
        case kErase:
            // The division drops the remainder, so an offset anywhere in a page erases that whole
            // page.
            if (enabled && timing_ == kEraseTiming && offset < kOwnRangeOffset)
                std::fill_n(flash_.begin() + offset / kPageSize * kPageSize, kPageSize, 0xFF);
            break;
        case kRead: {
            // Unlike the address register, a read names an image address; bytes outside the flash
            // come back as 0xFF, like erased ones.
            const std::uint32_t address = request[2] | request[3] << 8;
            for (std::uint32_t i = 0; i < kWriteSize; ++i) {
                const std::uint32_t a = address + i;
                reply[kReplyDataOffset + i] =
                    a >= kFlashBase && a < kFlashBase + kFlashSize ? flash_[a - kFlashBase] : 0xFF;
            }
            break;
        }
        case kRestart:
            restart = true;
            break;
        default:
            break;
    }
}

// A mismatch that equals the first index counts as a new start: for a sequence A, B, C the reads
// A, A, B, C complete it. Completion sets step_ back to 0, which keeps the next lookup in range.
bool BootStringSequence::OnStringRead(int index) {
    const auto& boot = kKind2BootStringIndexes;
    if (index == boot[step_])
        ++step_;
    else
        step_ = index == boot[0] ? 1 : 0;
    if (step_ < boot.size()) return false;
    step_ = 0;
    return true;
}

}  // namespace vt::firmware::sim
