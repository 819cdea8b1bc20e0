/*
 * Gives a model its default answers, refusing feature requests, and passes its reports and bus
 * changes on to the bus; while it has no bus, those calls do nothing.
 */
#include "sim/bus/sim_device_model.h"

#include "sim/bus/sim_bus.h"

namespace vt::sim {

SimDeviceModel::~SimDeviceModel() = default;

bool SimDeviceModel::OnGetFeature(std::span<std::uint8_t>) {
    return false;
}

bool SimDeviceModel::OnSetFeature(std::span<const std::uint8_t>) {
    return false;
}

std::optional<QString> SimDeviceModel::OnGetString(int index) {
    // Kept in a local because the iterator points into this copy's map.
    const SimIdentity identity = Identity();
    const auto it = identity.strings.find(index);
    if (it == identity.strings.end()) return std::nullopt;
    return it->second;
}

void SimDeviceModel::SendInputReport(std::uint8_t reportId, std::vector<std::uint8_t> data) {
    if (bus_) bus_->QueueInput(*this, reportId, std::move(data));
}

void SimDeviceModel::Reenumerate() {
    if (bus_) bus_->Reenumerate(usbHandle_);
}

void SimDeviceModel::LeaveBus() {
    if (bus_) bus_->Unplug(usbHandle_);
}

}  // namespace vt::sim
