/*
 * Puts the common checks and the tracing around the transfers that a backend implements. Each
 * public transfer refuses an unplugged device or an empty buffer, calls the matching Do method,
 * then reports the outcome to the controller, refused attempts included. String descriptor reads
 * are checked too but not traced. A separate function copies the parsed report descriptor into the
 * device's info.
 */
#include "platform/hid/hid_device.h"

#include "platform/hid/hid_controller.h"
#include "platform/hid/report_descriptor.h"

namespace vt::hid {

bool ApplyReportDescriptor(HidDeviceInfo& info, std::span<const std::uint8_t> descriptor) {
    // Parsed into a separate result first, so a failure leaves `info` untouched.
    const auto parsed = ParseReportDescriptor(descriptor);
    if (!parsed) return false;
    info.usagePage = parsed->usagePage;
    info.usage = parsed->usage;
    info.inputReportLength = parsed->inputReportLength;
    info.outputReportLength = parsed->outputReportLength;
    info.featureReportLength = parsed->featureReportLength;
    info.inputValueReportIds = parsed->inputValueReportIds;
    info.outputValueReportIds = parsed->outputValueReportIds;
    info.numberedReports = parsed->numberedReports;
    return true;
}

int HidDevice::WriteOutputReport(std::span<const std::uint8_t> report) {
    int written = -1;
    if (pluggedIn_ && !report.empty()) written = DoWriteOutputReport(report);
    // The controller is null before AddDevice and after the controller's destruction. A short
    // write counts as failed in the trace: 63 of 64 bytes is marked, though the caller still gets
    // 63.
    if (controller_)
        controller_->Trace(*this, TraceKind::Out, report,
                           written == static_cast<int>(report.size()));
    return written;
}

bool HidDevice::GetFeatureReport(std::span<std::uint8_t> report) {
    const bool ok = pluggedIn_ && !report.empty() && DoGetFeatureReport(report);
    // Traced after the read, so a successful line shows the bytes the device returned and not the
    // request.
    if (controller_) controller_->Trace(*this, TraceKind::FeatureGet, report, ok);
    return ok;
}

bool HidDevice::SetFeatureReport(std::span<const std::uint8_t> report) {
    const bool ok = pluggedIn_ && !report.empty() && DoSetFeatureReport(report);
    if (controller_) controller_->Trace(*this, TraceKind::FeatureSet, report, ok);
    return ok;
}

std::optional<QString> HidDevice::GetStringDescriptor(int index) {
    // USB string descriptor indexes are one byte wide, hence the upper limit of 255.
    if (!pluggedIn_ || index < 0 || index > 255) return std::nullopt;
    return DoGetStringDescriptor(index);
}

}  // namespace vt::hid
