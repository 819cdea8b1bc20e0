/*
 * Connects a simulated bootloader model to the real HID controller, so that transfers go down to
 * the model and its reports and device changes come back up. Devices are matched by the model's
 * integer handle: Sync keeps the map of handles equal to what the model lists. Time is real time
 * copied into the virtual clock by Pump, which runs on a 1 ms timer and once more after each
 * write, feature or string request. The model must outlive the controller, which registers itself
 * as host and removes itself at the end.
 */
#include "model_controller.h"

#include <chrono>

namespace vt::firmware::test {

namespace {

// The steady clock never goes back, so the differences Pump takes from it can't turn negative.
std::uint64_t RealMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class ModelDevice final : public hid::HidDevice {
  public:
    ModelDevice(hid::HidDeviceInfo info, sim::VirtualClockModel& model, int handle,
                ModelController& controller)
        : HidDevice(std::move(info)), model_(model), handle_(handle), controller_(controller) {}

  protected:
    int DoWriteOutputReport(std::span<const std::uint8_t> report) override {
        // The pump is only queued here and runs once control is back in the event loop, after this
        // call has returned.
        controller_.PumpSoon();
        // Success returns the full report length, and a refusal by the model returns -1.
        return model_.OutputReport(handle_, report) ? static_cast<int>(report.size()) : -1;
    }
    bool DoGetFeatureReport(std::span<std::uint8_t>) override { return false; }
    bool DoSetFeatureReport(std::span<const std::uint8_t> report) override {
        controller_.PumpSoon();
        return model_.FeatureReport(handle_, report);
    }
    std::optional<QString> DoGetStringDescriptor(int index) override {
        controller_.PumpSoon();
        // The model only says whether the string exists; the text returned is the index itself, so
        // index 3 gives "3".
        if (!model_.StringDescriptor(handle_, index)) return std::nullopt;
        return QString::number(index);
    }

  private:
    sim::VirtualClockModel& model_;
    int handle_;
    ModelController& controller_;
};

hid::HidDeviceInfo ToHidInfo(const BootloaderHidInfo& info) {
    hid::HidDeviceInfo out;
    out.vendorId = info.vendorId;
    out.productId = info.productId;
    out.usagePage = info.usagePage;
    out.usage = info.usage;
    out.inputReportLength = info.inputReportLength;
    out.outputReportLength = info.outputReportLength;
    out.inputValueReportIds = {info.inputReportIds.begin(), info.inputReportIds.end()};
    out.outputValueReportIds = {info.outputReportIds.begin(), info.outputReportIds.end()};
    // Derived from the input IDs alone: a device without any counts as unnumbered even if it has
    // output IDs.
    out.numberedReports = !info.inputReportIds.empty();
    out.busIdentity = info.busIdentity;
    return out;
}

}  // namespace

ModelController::ModelController(sim::VirtualClock& scheduler, sim::VirtualClockModel& model)
    : scheduler_(scheduler), model_(model), startMs_(RealMs()) {
    model_.SetHost(this);
    // Devices already present are added without a change notice, as nothing can be connected to
    // the signals yet.
    Sync();
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Pump(); });
    ticker_.start(1);
}

ModelController::~ModelController() {
    model_.SetHost(nullptr);
}

hid::HidDevice* ModelController::FindByUsagePage(std::uint16_t usagePage) const {
    for (const auto& [handle, device] : devices_)
        if (device->Info().usagePage == usagePage) return device;
    return nullptr;
}

void ModelController::Pump() {
    const std::uint64_t elapsed = RealMs() - startMs_;
    // The clock only moves forward. With 7 ms elapsed and the clock at 4 it advances by 3; the
    // comparison also keeps the unsigned subtraction from wrapping.
    if (elapsed > scheduler_.Now()) scheduler_.Advance(elapsed - scheduler_.Now());
    scheduler_.Process(0);
}

void ModelController::PumpSoon() {
    // Passing this as context drops the queued call if the controller is destroyed first.
    QTimer::singleShot(0, this, [this] { Pump(); });
}

void ModelController::DeliverInput(int handle, std::uint8_t reportId,
                                   std::span<const std::uint8_t> data) {
    const auto it = devices_.find(handle);
    // Input for a handle that is no longer in the map is dropped.
    if (it != devices_.end()) DeliverInputReport(it->second, reportId, data);
}

void ModelController::DevicesChanged() {
    // The map is updated before the notice, so a handler that calls FindByUsagePage already sees
    // the new devices.
    Sync();
    NotifyDeviceChange();
}

// Compares handles only: a device that returns under the same handle between two calls keeps its
// old object and info.
void ModelController::Sync() {
    const auto present = model_.Devices();
    for (auto it = devices_.begin(); it != devices_.end();) {
        const bool stays =
            std::any_of(present.begin(), present.end(),
                        [&](const sim::VirtualHidDevice& d) { return d.handle == it->first; });
        if (stays) {
            ++it;
            continue;
        }
        // The map holds plain pointers, so the device is marked as unplugged before its entry
        // goes.
        MarkUnplugged(it->second);
        it = devices_.erase(it);
    }
    for (const auto& d : present) {
        if (devices_.count(d.handle)) continue;
        devices_[d.handle] =
            AddDevice(std::make_unique<ModelDevice>(ToHidInfo(d.info), model_, d.handle, *this));
    }
}

}  // namespace vt::firmware::test
