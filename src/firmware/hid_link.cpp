/*
 * Connects the firmware update engine to the HID controller and the Qt event loop. The device
 * being updated is fetched through a callback on each use, while the bootloader device is checked
 * out of the controller and kept in held_ until it is checked in. Reports go only to the held
 * device, and without one the writes return false.
 */
#include "firmware/hid_link.h"

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/hid/hid_controller.h"
#include "platform/hid/hid_device.h"

namespace vt::firmware {

BootloaderHidInfo FirmwareInfoOf(const hid::HidDevice& device) {
    const hid::HidDeviceInfo& info = device.Info();
    BootloaderHidInfo out;
    out.pluggedIn = device.IsPluggedIn();
    out.vendorId = info.vendorId;
    out.productId = info.productId;
    out.usagePage = info.usagePage;
    out.usage = info.usage;
    out.inputReportLength = info.inputReportLength;
    out.outputReportLength = info.outputReportLength;
    out.inputReportIds.assign(info.inputValueReportIds.begin(), info.inputValueReportIds.end());
    out.outputReportIds.assign(info.outputValueReportIds.begin(), info.outputValueReportIds.end());
    out.busIdentity = info.busIdentity;
    return out;
}

HidBootloaderLink::HidBootloaderLink(hid::HidController& controller,
                                     std::function<hid::HidDevice*()> updatedDevice,
                                     std::function<bool()> terminating)
    : controller_(controller),
      updatedDevice_(std::move(updatedDevice)),
      terminating_(std::move(terminating)) {}

HidBootloaderLink::~HidBootloaderLink() {
    // Gives a device still held back to the controller, so the controller must outlive this link.
    CheckInBootloader();
}

std::uint64_t HidBootloaderLink::NowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, but only differences between two
    // readings mean anything.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void HidBootloaderLink::ProcessMessages(int maxWaitMs) {
    // Sleeps in the event loop until a HID event has been handled or the time is up; a HID
    // event among the pending ones ends the call at once, so the engine looks again.
    QEventLoop loop;
    bool hidEvent = false;
    // The flag is needed besides quit(), because quitting a loop that is not yet running has no
    // effect on a later exec().
    const auto seen = [&] {
        hidEvent = true;
        loop.quit();
    };
    // With loop as the context object, both connections end when it is destroyed on return, so the
    // lambda's references to locals are not used afterwards.
    QObject::connect(&controller_, &hid::HidController::DeviceChange, &loop, seen);
    QObject::connect(&controller_, &hid::HidController::DeviceData, &loop, seen);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // With a wait of 0 or less the call only handles what is already pending.
    if (hidEvent || maxWaitMs <= 0) return;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(maxWaitMs);
    loop.exec();
}

void HidBootloaderLink::Pause(int ms) {
    // Blocks the thread without running the event loop, unlike ProcessMessages, so the loop
    // delivers no HID events meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::optional<BootloaderHidInfo> HidBootloaderLink::UpdatedDevice() {
    const hid::HidDevice* device = updatedDevice_ ? updatedDevice_() : nullptr;
    if (device == nullptr) return std::nullopt;
    return FirmwareInfoOf(*device);
}

bool HidBootloaderLink::ReadUpdatedDeviceString(int index) {
    hid::HidDevice* device = updatedDevice_ ? updatedDevice_() : nullptr;
    // Only the success of the read is reported; the text itself is dropped.
    return device != nullptr && device->GetStringDescriptor(index).has_value();
}

bool HidBootloaderLink::CheckOutBootloader(const ClaimTest& claim) {
    // Returning the earlier device first keeps at most one checked out. It also means that a
    // failed claim leaves none held.
    CheckInBootloader();
    held_ = controller_.CheckOutByCallback(
        [&claim](hid::HidDevice& candidate) { return claim(FirmwareInfoOf(candidate)); });
    return held_ != nullptr;
}

void HidBootloaderLink::CheckInBootloader() {
    if (held_ == nullptr) return;
    controller_.CheckIn(held_);
    // Clearing the pointer makes a second call, such as the one from the destructor, do nothing.
    held_ = nullptr;
}

bool HidBootloaderLink::BootloaderPluggedIn() {
    return held_ != nullptr && held_->IsPluggedIn();
}

bool HidBootloaderLink::WriteOutputReport(std::span<const std::uint8_t> report) {
    // A count other than the full report length is a failure, so a partial write is not taken for
    // success.
    return held_ != nullptr && held_->WriteOutputReport(report) == static_cast<int>(report.size());
}

bool HidBootloaderLink::SetFeatureReport(std::span<const std::uint8_t> report) {
    return held_ != nullptr && held_->SetFeatureReport(report);
}

}  // namespace vt::firmware
