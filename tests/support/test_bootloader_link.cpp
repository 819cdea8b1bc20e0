/*
 * Connects bootloader host code to simulated devices: reports go out to the model under the held
 * handle, and input and device changes come back through callbacks. The link is the model's host
 * from construction to destruction, so the model must outlive it. Nothing can be sent until
 * CheckOutBootloader has set held_.
 */
#include "support/test_bootloader_link.h"

#include <algorithm>

namespace vt::firmware::sim {

TestBootloaderLink::TestBootloaderLink(VirtualClock& scheduler, VirtualClockModel& model)
    : scheduler_(scheduler), model_(model) {
    model_.SetHost(this);
}

TestBootloaderLink::~TestBootloaderLink() {
    model_.SetHost(nullptr);
}

std::optional<BootloaderHidInfo> TestBootloaderLink::UpdatedDevice() {
    const auto device = model_.ApplicationDevice();
    if (!device) return std::nullopt;
    return device->info;
}

bool TestBootloaderLink::ReadUpdatedDeviceString(int index) {
    const auto device = model_.ApplicationDevice();
    if (!device) return false;
    ++transfers_.stringReads;
    return model_.StringDescriptor(device->handle, index);
}

// Takes the first device the claim accepts; when none fits, held_ keeps its earlier value.
bool TestBootloaderLink::CheckOutBootloader(const ClaimTest& claim) {
    for (const auto& device : model_.Devices()) {
        if (claim(device.info)) {
            held_ = device.handle;
            return true;
        }
    }
    return false;
}

// held_ survives an unplug, so the handle is looked up among the devices present now.
bool TestBootloaderLink::BootloaderPluggedIn() {
    if (!held_) return false;
    const auto devices = model_.Devices();
    return std::any_of(devices.begin(), devices.end(),
                       [this](const VirtualHidDevice& d) { return d.handle == *held_; });
}

bool TestBootloaderLink::WriteOutputReport(std::span<const std::uint8_t> report) {
    if (!held_) return false;
    // Counted before the model answers, so a refused report counts too.
    ++transfers_.outputReports;
    return model_.OutputReport(*held_, report);
}

bool TestBootloaderLink::SetFeatureReport(std::span<const std::uint8_t> report) {
    if (!held_) return false;
    ++transfers_.featureReports;
    return model_.FeatureReport(*held_, report);
}

void TestBootloaderLink::DeliverInput(int handle, std::uint8_t reportId,
                                      std::span<const std::uint8_t> data) {
    // Input from a device other than the held one is dropped, as is input while nothing is held or
    // no callback is set.
    if (held_ == handle && onInputReport) onInputReport(reportId, data);
}

void TestBootloaderLink::DevicesChanged() {
    if (onDeviceChange) onDeviceChange();
}

}  // namespace vt::firmware::sim
