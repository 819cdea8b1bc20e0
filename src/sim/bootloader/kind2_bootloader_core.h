#pragma once
// What the mouse pad's bootloader does with a report, apart from timing and the bus: registers
// for write enable, timing, address and data over a 16 KiB flash mapped at 0xC000, 512-byte
// page erase, 32-byte programming (bits only go from 1 to 0), 32-byte reads, and a request to
// restart. Its own code at 0xF800..0xFFFF is never erased or programmed. Every report is
// answered with 36 bytes: the command and its three parameters, then the bytes read.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "firmware/kind2_packet.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::sim {

class Kind2BootloaderCore {
  public:
    static constexpr std::uint32_t kFlashBase = 0xC000;
    static constexpr std::uint32_t kFlashSize = 0x4000;
    static constexpr std::uint32_t kOwnRangeOffset = 0x3800;
    using Flash = std::array<std::uint8_t, kFlashSize>;
    using Reply = std::array<std::uint8_t, kind2::kReplySize>;

    // The flash starts with an old firmware and the bootloader's own code at the top.
    Kind2BootloaderCore();

    // kNoReply drops the answer to a command (address: a read's address); kVerifyError with
    // command kind2::kData swaps the first two of the 32 bytes programmed at that image address.
    void AddFault(const BootloaderFault& fault) { faults_.push_back(fault); }
    Flash& FlashBytes() { return flash_; }
    // After a restart the registers are cleared.
    void Reset();

    struct Outcome {
        std::optional<Reply> reply;
        bool restart = false;
    };
    Outcome OnReport(std::span<const std::uint8_t> report);

  private:
    void Execute(const kind2::Report& request, Reply& reply, bool& restart);
    std::uint32_t AddressOffset() const;

    Flash flash_{};
    std::vector<BootloaderFault> faults_;
    std::array<std::uint8_t, 2> enable_{};
    std::uint16_t timing_ = 0;
    std::array<std::uint8_t, 2> address_{};
};

// The mouse pad's side of entering the bootloader: true once the boot string descriptors
// have been read in their order.
class BootStringSequence {
  public:
    bool OnStringRead(int index);

  private:
    std::size_t step_ = 0;
};

}  // namespace vt::firmware::sim
