#pragma once
// What the keyboard's bootloader does with a packet, apart from timing and the bus: it unlocks
// with the unlock sequence, initialises, erases 4 KiB blocks, programs (bits only go from 1 to
// 0), reads and compares, refuses its own range 0xF000..0xFFFF (status 4), answers fillers as
// unknown commands, and asks for a restart. The simulated keyboards on either clock use it.

#include <optional>
#include <span>
#include <vector>

#include "firmware/hex_parser.h"
#include "firmware/kind1_packet.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::sim {

class Kind1BootloaderCore {
  public:
    static constexpr std::uint32_t kOwnRangeStart = 0xF000;

    // The flash starts with an old firmware and the bootloader's own code at the top.
    Kind1BootloaderCore();

    void AddFault(const BootloaderFault& fault) { faults_.push_back(fault); }
    FirmwareImageBytes& Flash() { return flash_; }
    // After a restart the bootloader is locked again.
    void Reset();

    // A feature report: one step of the unlock sequence. Always taken.
    void OnFeatureReport(std::span<const std::uint8_t> report);

    struct Outcome {
        std::optional<kind1::Packet> reply;  // none: the packet is not answered
        bool restart = false;
    };
    Outcome OnPacket(const kind1::Packet& request);

  private:
    int Execute(kind1::Packet& reply, bool& restart);

    FirmwareImageBytes flash_{};
    std::vector<BootloaderFault> faults_;
    std::size_t unlockStep_ = 0;
    bool initialised_ = false;
};

}  // namespace vt::firmware::sim
