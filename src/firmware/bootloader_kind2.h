#pragma once
// The mouse pad's bootloader: reading three string descriptors makes the pad restart as a
// separate HID device (0x062A/0x32AB) that drives a small flash controller through registers.
// The update erases and programs 0xC000..0xF7FF, reads it back, and restarts the pad.

#include <cstdint>
#include <span>

#include "firmware/bootloader_link.h"
#include "firmware/firmware_progress.h"
#include "firmware/hex_parser.h"
#include "firmware/kind2_packet.h"

namespace vt::firmware {

class BootloaderKind2 {
  public:
    BootloaderKind2(BootloaderLink& link, FirmwareProgress& progress);

    // Writes image to the mouse pad (the link's updated device); the outcome is in the state
    // rows. With the pad absent, a bootloader already on the bus (an update cut short) is taken
    // over. The waits for the bootloader to appear and for the pad to come back end only when
    // the device does so or the link reports Terminating() (the application ends, or the user
    // cancelled while the progress services were told the wait may be cancelled).
    void UpdateFirmwareKind2(const FirmwareImageBytes& image);

    // Hot-plug: releases an unplugged bootloader device; while waiting for one, claims it.
    void OnHidDeviceChange();
    // An input report of the held bootloader device.
    void OnInputReport(std::uint8_t reportId, std::span<const std::uint8_t> data);

    static constexpr int kReplyTimeoutMs = 3000;

  private:
    // Sends one report and waits for the reply; true when one came.
    bool Send(const kind2::Report& report);
    void WriteRegister(std::uint8_t reg, std::span<const std::uint8_t> value);
    void EnableWrite(bool enable);
    void EraseAndProgram();
    // Reads the region back; false when a read got no reply.
    bool ReadBack(FirmwareImageBytes& readBack);
    bool Restart();
    bool BootloaderGone();
    bool PadPresent();

    BootloaderLink& link_;
    FirmwareProgress& progress_;
    FirmwareImageBytes work_{};
    std::array<std::uint8_t, kind2::kReplySize> reply_{};
    bool replied_ = false;
    bool waiting_ = false;
};

}  // namespace vt::firmware
