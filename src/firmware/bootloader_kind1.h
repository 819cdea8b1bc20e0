#pragma once
// The keyboard's bootloader: a second HID interface of the running keyboard that takes 64-byte
// packets (report id 5). The update initialises it with the unlock sequence, erases and writes
// the program area 0x8000..0xEFFF, reads it back for comparison, and restarts the keyboard.

#include <cstdint>
#include <span>

#include "firmware/bootloader_link.h"
#include "firmware/firmware_progress.h"
#include "firmware/hex_parser.h"
#include "firmware/kind1_packet.h"

namespace vt::firmware {

class BootloaderKind1 {
  public:
    BootloaderKind1(BootloaderLink& link, FirmwareProgress& progress);

    // Writes image to the device being updated; the outcome is in the state rows.
    void UpdateFirmwareKind1(const FirmwareImageBytes& image);

    // Hot-plug: releases the bootloader device once it is unplugged.
    void OnHidDeviceChange();
    // An input report of the held bootloader device (the report id, then the data bytes).
    void OnInputReport(std::uint8_t reportId, std::span<const std::uint8_t> data);

    // Filler packets sent after each command, as chosen by the speed probe.
    int FillerCount() const { return fillerCount_; }

    static constexpr int kAttempts = 5;
    static constexpr int kReplyTimeoutMs = 3000;
    static constexpr int kReenumerateTimeoutMs = 30000;

  private:
    struct Reply {
        bool judged = false;
        bool valid = false;
        int status = -1;
    };

    // Sends one request; the status of its reply, or -1 on timeout, write error, invalid reply
    // or a lost device. Restart returns 0 once written, without a reply.
    int Send(kind1::Packet packet);
    int Initialise();
    void ProbeSpeed();
    bool Erase();
    // Write (command 130) or verify (command 131) pass over the program area.
    bool TransferProgram(std::uint8_t command);
    bool RestartAndWait();
    bool BootloaderGone();

    BootloaderLink& link_;
    FirmwareProgress& progress_;
    FirmwareImageBytes work_{};
    FirmwareImageBytes writeEcho_{};
    FirmwareImageBytes readBack_{};
    Reply reply_;
    std::uint8_t requestCommand_ = 0;
    std::uint16_t requestAddress_ = 0;
    std::uint8_t requestCount_ = 0;
    int fillerCount_ = 0;
    bool probing_ = false;
};

}  // namespace vt::firmware
