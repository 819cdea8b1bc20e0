#pragma once
// EditTarget: what an edit started on, the device and the profile. A device that left the bus
// and came back is another target: an edit begun before it left does not reach it.

#include "device/device.h"

namespace vt {

struct EditTarget {
    Device* device = nullptr;
    int connection = 0;  // the device's ConnectGeneration when the edit began
    int profile = -1;

    // profile -1: the device's current profile.
    static EditTarget On(Device& device, int profile = -1) {
        return {&device, device.ConnectGeneration(),
                profile < 0 ? device.CurrentProfile() : profile};
    }
    // The device is still the one the edit began on (not replugged since, nor gone).
    bool Reachable() const {
        return device && device->ConnectGeneration() == connection &&
               (device->IsVirtual() || device->IsOpen());
    }
    // The device's current profile is still the one the edit began on.
    bool OnProfile() const { return device && device->CurrentProfile() == profile; }
};

}  // namespace vt
