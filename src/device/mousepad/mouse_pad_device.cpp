#include "device/mousepad/mouse_pad_device.h"

#include <algorithm>

#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/hid_transport.h"
#include "device/mousepad/mouse_pad_descriptor.h"

namespace vt {
namespace {

MousePadDevice* mousePadInstance = nullptr;

}  // namespace

MousePadDevice::MousePadDevice()
    : ProfiledDevice(kMousePadDescriptor, profiles::DefaultPadProfile) {
    mousePadInstance = this;
}

MousePadDevice::~MousePadDevice() {
    if (mousePadInstance == this) mousePadInstance = nullptr;
}

MousePadDevice* MousePadDevice::Instance() {
    return mousePadInstance;
}

bool MousePadDevice::ReadDeviceMemory(std::uint16_t address, std::uint16_t count) {
    return TransferMemory(address, count, nullptr, 3);
}

bool MousePadDevice::WriteDeviceMemory(std::uint16_t address, std::uint16_t count,
                                       const std::uint8_t* data) {
    return data && TransferMemory(address, count, data, 5);
}

bool MousePadDevice::ReadDeviceImage() {
    return SendCommand(1, 0, nullptr, 0) && ReadDeviceMemory(kBlockAddress, kBlockSize);
}

void MousePadDevice::OnAttach() {
    if (ReadPad() && !AdoptPad()) WritePad(false, false);
    setupDone = true;
}

bool MousePadDevice::HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                       std::uint16_t size) {
    if (reportId != Descriptor().commandReportId || size != kInputDataLength) return false;
    if (data[0] == 1 && setupDone) {
        // During the attach the status answer is not taken: the attach compares the stored
        // block itself, and a blank pad's status would otherwise replace the profile's values.
        std::copy_n(data + 1, 7, image_.begin());
        std::copy_n(data + 1, 7, Profile(activeProfile).block.begin());
        if (currentProfile == activeProfile) {
            RefreshPage();
            SendLivePad(false, false);
        }
    } else if (data[0] == 3) {
        MemoryData memory;
        if (ParseMemoryData(std::span(data, size), memory) && memory.address >= kBlockAddress &&
            memory.address - kBlockAddress + memory.bytes.size() <= kBlockSize)
            std::copy(memory.bytes.begin(), memory.bytes.end(),
                      image_.begin() + (memory.address - kBlockAddress));
    }
    return true;
}

}  // namespace vt
