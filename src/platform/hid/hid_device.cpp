#include "platform/hid/hid_device.h"

#include "platform/hid/hid_controller.h"

namespace vt::hid {

int HidDevice::WriteOutputReport(std::span<const std::uint8_t> report) {
    int written = -1;
    if (pluggedIn_ && !report.empty()) written = DoWriteOutputReport(report);
    if (controller_)
        controller_->Trace(*this, TraceKind::Out, report,
                           written == static_cast<int>(report.size()));
    return written;
}

bool HidDevice::GetFeatureReport(std::span<std::uint8_t> report) {
    const bool ok = pluggedIn_ && !report.empty() && DoGetFeatureReport(report);
    if (controller_) controller_->Trace(*this, TraceKind::FeatureGet, report, ok);
    return ok;
}

bool HidDevice::SetFeatureReport(std::span<const std::uint8_t> report) {
    const bool ok = pluggedIn_ && !report.empty() && DoSetFeatureReport(report);
    if (controller_) controller_->Trace(*this, TraceKind::FeatureSet, report, ok);
    return ok;
}

std::optional<QString> HidDevice::GetStringDescriptor(int index) {
    if (!pluggedIn_ || index < 0 || index > 255) return std::nullopt;
    return DoGetStringDescriptor(index);
}

}  // namespace vt::hid
