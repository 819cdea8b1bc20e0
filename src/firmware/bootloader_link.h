#pragma once
// The engines' view of the HID world during an update: the clock and message loop, the device
// being updated, and at most one checked-out bootloader device. The HID adapter implements it
// over the real controller; the simulated bootloaders implement it over a virtual clock, so
// tests never sleep.
//
// Input reports and hot-plug events reach the engines from outside (the registry, or the test
// link) while ProcessMessages runs: the engine's OnInputReport for every input report of the
// held bootloader device, its OnHidDeviceChange for every device change.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "firmware/bootloader_hid_info.h"

namespace vt::firmware {

class BootloaderLink {
  public:
    using ClaimTest = std::function<bool(const BootloaderHidInfo&)>;

    virtual ~BootloaderLink() = default;

    // Milliseconds on a monotonic clock.
    virtual std::uint64_t NowMs() = 0;
    // Processes pending events (input reports, hot-plug, timers); when none is pending, waits at
    // most maxWaitMs for one.
    virtual void ProcessMessages(int maxWaitMs) = 0;
    // Sleeps without processing events.
    virtual void Pause(int ms) = 0;
    virtual bool Terminating() = 0;

    // The device object's own HID device as it holds it now; nullopt while it has none.
    virtual std::optional<BootloaderHidInfo> UpdatedDevice() = 0;
    // Reads a string descriptor of that HID device; false when it could not be read.
    virtual bool ReadUpdatedDeviceString(int index) = 0;

    // Checks out the first plugged-in HID device that passes the test; false when none does.
    virtual bool CheckOutBootloader(const ClaimTest& claim) = 0;
    virtual void CheckInBootloader() = 0;
    virtual bool HoldsBootloader() = 0;
    virtual bool BootloaderPluggedIn() = 0;
    // Reports to the held bootloader device; byte 0 is the report id (0 for a device without
    // ids) and the span is the whole report. False when nothing is held or the transfer failed.
    virtual bool WriteOutputReport(std::span<const std::uint8_t> report) = 0;
    virtual bool SetFeatureReport(std::span<const std::uint8_t> report) = 0;
};

// Processes messages until done() holds, the application terminates or timeoutMs passed (no
// limit when timeoutMs is empty). Returns done().
bool PumpUntil(BootloaderLink& link, const std::function<bool()>& done,
               std::optional<int> timeoutMs);

}  // namespace vt::firmware
