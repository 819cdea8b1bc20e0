#pragma once
// What a simulated device shows the test link: the HID devices it has on the bus right now,
// which of them is the device's own (the one the device object holds), and the transfers it
// takes. Replies and plug changes go back through VirtualClockHost as scheduled events.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "firmware/bootloader_hid_info.h"

namespace vt::firmware::sim {

struct VirtualHidDevice {
    int handle = 0;
    BootloaderHidInfo info;
};

class VirtualClockHost {
  public:
    virtual ~VirtualClockHost() = default;
    virtual void DeliverInput(int handle, std::uint8_t reportId,
                              std::span<const std::uint8_t> data) = 0;
    virtual void DevicesChanged() = 0;
};

// Misbehaviour on request: the fault hits requests with this command (and address, when
// given) the given number of times.
enum class BootloaderFaultKind { kVerifyError, kBadChecksum, kNoReply };
struct BootloaderFault {
    BootloaderFaultKind kind = BootloaderFaultKind::kNoReply;
    std::uint8_t command = 0;
    std::optional<std::uint16_t> address;
    int times = 1;
};

class VirtualClockModel {
  public:
    virtual ~VirtualClockModel() = default;
    void SetHost(VirtualClockHost* host) { host_ = host; }

    virtual std::vector<VirtualHidDevice> Devices() const = 0;
    virtual std::optional<VirtualHidDevice> ApplicationDevice() const = 0;
    // Transfers to the device with this handle; false when it is not on the bus or refuses.
    virtual bool OutputReport(int handle, std::span<const std::uint8_t> report) = 0;
    virtual bool FeatureReport(int handle, std::span<const std::uint8_t> report) = 0;
    virtual bool StringDescriptor(int handle, int index) = 0;

  protected:
    VirtualClockHost* host_ = nullptr;
};

// Takes the first fault that matches and counts it down; nullopt when none does.
inline std::optional<BootloaderFaultKind> TakeFault(std::vector<BootloaderFault>& faults,
                                                    std::uint8_t command, std::uint16_t address) {
    for (auto& fault : faults) {
        if (fault.times <= 0 || fault.command != command) continue;
        if (fault.address && *fault.address != address) continue;
        --fault.times;
        return fault.kind;
    }
    return std::nullopt;
}

}  // namespace vt::firmware::sim
