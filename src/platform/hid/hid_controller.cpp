/*
 * Keeps the list of HID devices, lends them to claimants and turns what a backend feeds in into
 * signals. A backend adds devices, marks lost ones unplugged and then announces the change, which
 * is also the point where devices are freed. The plugged-in and checked-out flags on each device
 * decide whether it is offered, whether its input is delivered and when it may be freed. A depth
 * counter shared by both signal emissions holds off that freeing while a handler runs.
 */
#include "platform/hid/hid_controller.h"

#include <algorithm>
#include <vector>

namespace vt::hid {
namespace {

// Counts the signal emissions in progress, so that a device a handler may still point to is
// never freed under it.
class DispatchScope {
  public:
    // A count and not a flag, because a handler may cause another emission: the inner scope's end
    // must not make the outer one look finished.
    explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchScope() { --depth_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

  private:
    int& depth_;
};

}  // namespace

HidController::~HidController() {
    // The devices outlive this body by a moment, until the member list is destroyed; without the
    // link they cannot trace into a controller that is going away.
    for (auto& device : devices_) device->controller_ = nullptr;
}

std::vector<HidDevice*> HidController::Devices() const {
    std::vector<HidDevice*> result;
    for (const auto& device : devices_)
        if (device->pluggedIn_) result.push_back(device.get());
    return result;
}

HidDevice* HidController::CheckOutByCallback(const ClaimCallback& claim) {
    // Copy the list: a callback must not change it, but stay safe if it does.
    for (HidDevice* device : Devices()) {
        // Checked again for each device, since an earlier callback may have checked it out or
        // unplugged it after the list was copied.
        if (device->checkedOut_ || !device->pluggedIn_) continue;
        if (claim(*device)) {
            // Set before the hook, so input that a backend delivers from within the hook already
            // passes the check in DeliverInputReport.
            device->checkedOut_ = true;
            device->OnCheckOutChanged(true);
            return device;
        }
    }
    return nullptr;
}

// Does not free an unplugged device; that waits for a later NotifyDeviceChange.
void HidController::CheckIn(HidDevice* device) {
    if (!device || !device->checkedOut_) return;
    device->checkedOut_ = false;
    device->OnCheckOutChanged(false);
}

HidDevice* HidController::AddDevice(std::unique_ptr<HidDevice> device) {
    device->controller_ = this;
    devices_.push_back(std::move(device));
    // The pointer stays good when the vector grows, as only the owning pointers move.
    return devices_.back().get();
}

void HidController::MarkUnplugged(HidDevice* device) {
    if (!device || !device->pluggedIn_) return;
    device->pluggedIn_ = false;
    device->OnUnplugged();
}

void HidController::DeliverInputReport(HidDevice* device, std::uint8_t reportId,
                                       std::span<const std::uint8_t> data) {
    if (!device || !device->pluggedIn_ || !device->checkedOut_) return;
    // Puts the id back in front, as trace sinks expect: 63 data bytes become a 64-byte report.
    if (traceSink_) {
        std::vector<std::uint8_t> report;
        report.reserve(data.size() + 1);
        report.push_back(reportId);
        report.insert(report.end(), data.begin(), data.end());
        traceSink_->OnTransfer(*device, TraceKind::In, report, true);
    }
    DispatchScope scope(dispatchDepth_);
    emit DeviceData(device, reportId,
                    QByteArray(reinterpret_cast<const char*>(data.data()),
                               static_cast<qsizetype>(data.size())));
}

void HidController::NotifyDeviceChange() {
    // Has to precede the scope, which raises the depth above zero. In a nested call the purge is
    // skipped, and the gone devices stay until a later call made outside any emission.
    if (dispatchDepth_ == 0) Purge();
    DispatchScope scope(dispatchDepth_);
    emit DeviceChange();
}

void HidController::Trace(const HidDevice& device, TraceKind kind,
                          std::span<const std::uint8_t> report, bool ok) {
    if (traceSink_) traceSink_->OnTransfer(device, kind, report, ok);
}

void HidController::Purge() {
    std::erase_if(devices_, [](const std::unique_ptr<HidDevice>& device) {
        return !device->pluggedIn_ && !device->checkedOut_;
    });
}

}  // namespace vt::hid
