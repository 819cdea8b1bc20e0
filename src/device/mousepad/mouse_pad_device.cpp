/*
 * Carries the mouse pad's traffic in both directions: memory requests leave through
 * TransferMemory, and answers return through HandleInputReport, which sorts them into the working
 * image, the active profile or the read-back buffer. Where a status answer goes depends on
 * readingBack_ and setupDone, so these must be set before the request is sent. Attaching uses the
 * same path to decide whether the pad's block or the profile's wins.
 */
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
    // Destroying an older object must not clear the pointer to a newer one.
    if (mousePadInstance == this) mousePadInstance = nullptr;
}

MousePadDevice* MousePadDevice::Instance() {
    return mousePadInstance;
}

bool MousePadDevice::ReadDeviceMemory(std::uint16_t address, std::uint16_t count) {
    return TransferMemory(address, count, nullptr, commands::kReadMemory);
}

bool MousePadDevice::WriteDeviceMemory(std::uint16_t address, std::uint16_t count,
                                       const std::uint8_t* data) {
    // Null data is refused here because a null pointer is what the read request passes.
    return data && TransferMemory(address, count, data, commands::kWriteMemory);
}

bool MousePadDevice::ReadDeviceImage() {
    return SendCommand(commands::kStatus, 0, nullptr, 0) &&
           ReadDeviceMemory(pad::kBlockAddress, pad::kBlockSize);
}

void MousePadDevice::OnAttach() {
    if (ReadPad()) {
        // When the pad's block is not adopted, the profile's block is written to the pad instead,
        // unforced and without saving the current profile as active.
        if (!AdoptPad()) WritePad(false, false);
        SettleActiveProfile();
    }
    setupDone = true;
}

bool MousePadDevice::HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                       std::uint16_t size) {
    if (reportId != Descriptor().commandReportId || size != kInputDataLength) return false;
    if (data[0] == commands::kStatusAnswer && readingBack_) {
        std::copy_n(data + commands::kStatusDataOffset, shownSettings_.size(),
                    shownSettings_.begin());
    } else if (data[0] == commands::kStatusAnswer && setupDone) {
        // During the attach the status answer is not taken: the attach compares the stored
        // block itself, and a blank pad's status would otherwise replace the profile's values.
        const std::uint8_t* settings = data + commands::kStatusDataOffset;
        // Seven of the nine bytes are copied; the two sum bytes stay as they were until WritePad
        // seals the profile's block.
        std::copy_n(settings, pad::kSettingsBytes, image_.begin());
        std::copy_n(settings, pad::kSettingsBytes, Profile(activeProfile).block.begin());
        if (currentProfile == activeProfile) {
            RefreshPage();
            SendLivePad(false, false);
        }
    } else if (data[0] == commands::kMemoryDataAnswer) {
        MemoryData memory;
        // Only data lying wholly inside the block is copied: four bytes at 0xBE05 end at offset 9
        // and fit, five do not.
        if (ParseMemoryData(std::span(data, size), memory) &&
            memory.address >= pad::kBlockAddress &&
            memory.address - pad::kBlockAddress + memory.bytes.size() <= pad::kBlockSize)
            std::copy(memory.bytes.begin(), memory.bytes.end(),
                      image_.begin() + (memory.address - pad::kBlockAddress));
    }
    return true;
}

}  // namespace vt
