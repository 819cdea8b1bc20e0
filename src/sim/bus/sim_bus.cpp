/*
 * Simulates a USB bus whose devices are backed by shared models. Plugging creates one HID device
 * per interface, and transfers go from there to the model, with the model's faults applied on the
 * way. Input takes the other direction through a timer. A device's entry and handle outlast
 * unplugging, while its address is new on each attach, which is how late input is told apart from
 * current input.
 */
#include "sim/bus/sim_bus.h"

#include <QMetaObject>
#include <QTimer>

namespace vt::sim {
namespace {

// Output reports and feature writes the faults refuse.
bool RejectsWrite(SimFaults& faults) {
    if (faults.rejectWrites) return true;
    // A negative value turns this fault off. Starting at 2, two writes pass, the third finds 0 and
    // is refused, and the counter ends at -1, so later writes pass again.
    if (faults.rejectWriteAfter < 0) return false;
    return faults.rejectWriteAfter-- == 0;
}

}  // namespace

// One HID interface of a plugged simulated USB device.
class SimBus::Device : public hid::HidDevice {
  public:
    Device(hid::HidDeviceInfo info, SimBus& bus, std::shared_ptr<SimDeviceModel> model)
        : HidDevice(std::move(info)), bus_(bus), model_(std::move(model)) {}

    SimDeviceModel& Model() { return *model_; }

  protected:
    int DoWriteOutputReport(std::span<const std::uint8_t> report) override {
        auto keep = model_;  // the model may re-enumerate (and be detached) while it answers
        if (RejectsWrite(keep->Faults())) {
            // A refused write still counts towards unplugAfterTransfers.
            bus_.CountTransfer(*keep);
            return -1;
        }
        keep->OnOutputReport(report);
        // Counted after the model has answered, since reaching the limit detaches the device.
        bus_.CountTransfer(*keep);
        return static_cast<int>(report.size());
    }
    bool DoGetFeatureReport(std::span<std::uint8_t> report) override {
        auto keep = model_;
        // The first byte holds the report id, so the buffer must not be empty. A stalled id fails
        // without the model being asked.
        const bool ok = report[0] != keep->Faults().stallFeatureRead && keep->OnGetFeature(report);
        bus_.CountTransfer(*keep);
        return ok;
    }
    bool DoSetFeatureReport(std::span<const std::uint8_t> report) override {
        auto keep = model_;
        const bool ok = !RejectsWrite(keep->Faults()) && keep->OnSetFeature(report);
        bus_.CountTransfer(*keep);
        return ok;
    }
    std::optional<QString> DoGetStringDescriptor(int index) override {
        // String reads are not counted as transfers.
        auto keep = model_;
        return keep->OnGetString(index);
    }

  private:
    SimBus& bus_;
    std::shared_ptr<SimDeviceModel> model_;
};

SimBus::SimBus(QObject* parent) : HidController(parent) {}

SimBus::~SimBus() {
    // Models are shared and can outlive the bus, so their pointers back to it are cleared.
    for (UsbDevice& usb : usbDevices_)
        for (auto& model : usb.interfaces) model->bus_ = nullptr;
}

int SimBus::Plug(std::vector<std::shared_ptr<SimDeviceModel>> interfaces) {
    UsbDevice usb;
    usb.handle = nextHandle_++;
    usb.interfaces = std::move(interfaces);
    usbDevices_.push_back(std::move(usb));
    Attach(usbDevices_.back());
    return usbDevices_.back().handle;
}

// The entry stays in the list, so Reenumerate can bring the device back under the same handle. An
// unknown or already unplugged handle is ignored.
void SimBus::Unplug(int handle) {
    if (UsbDevice* usb = Find(handle); usb && usb->plugged) Detach(*usb);
}

void SimBus::Reenumerate(int handle) {
    UsbDevice* usb = Find(handle);
    if (!usb) return;
    if (usb->plugged) Detach(*usb);
    Attach(*usb);
}

bool SimBus::IsPlugged(int handle) const {
    for (const UsbDevice& usb : usbDevices_)
        if (usb.handle == handle) return usb.plugged;
    return false;
}

SimBus::UsbDevice* SimBus::Find(int handle) {
    for (UsbDevice& usb : usbDevices_)
        if (usb.handle == handle) return &usb;
    return nullptr;
}

void SimBus::Attach(UsbDevice& usb) {
    usb.address = nextAddress_++;
    usb.plugged = true;
    for (auto& model : usb.interfaces) {
        // Asked for on each attach, so a model can come back with a different identity after
        // re-enumeration.
        const SimIdentity identity = model->Identity();
        hid::HidDeviceInfo info;
        info.vendorId = identity.vendorId;
        info.productId = identity.productId;
        info.version = identity.version;
        info.productString = identity.product;
        info.busIdentity = "1-" + std::to_string(usb.address);
        hid::ApplyReportDescriptor(info, identity.reportDescriptor);
        model->bus_ = this;
        model->usbHandle_ = usb.handle;
        auto device = std::make_unique<Device>(std::move(info), *this, model);
        // Kept in the order of the interfaces, because QueueInput uses an interface's position to
        // find its device. These are plain pointers; ownership goes to AddDevice.
        usb.devices.push_back(device.get());
        AddDevice(std::move(device));
    }
    ScheduleDeviceChange();
}

void SimBus::Detach(UsbDevice& usb) {
    usb.plugged = false;
    for (Device* device : usb.devices) MarkUnplugged(device);
    usb.devices.clear();
    for (auto& model : usb.interfaces) model->bus_ = nullptr;
    ScheduleDeviceChange();
}

void SimBus::ScheduleDeviceChange() {
    // Several changes share one notification: Reenumerate detaches and attaches, yet posts a
    // single call. It runs later from the event loop, once both steps are done.
    if (changePending_) return;
    changePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before notifying, so a change made by a listener posts a new notification.
            changePending_ = false;
            NotifyDeviceChange();
        },
        Qt::QueuedConnection);
}

void SimBus::QueueInput(SimDeviceModel& model, std::uint8_t reportId,
                        std::vector<std::uint8_t> data) {
    const int handle = model.usbHandle_;
    UsbDevice* usb = Find(handle);
    if (!usb || !usb->plugged) return;
    // If the device is at address 3 now and has moved to 4 when the timer fires, the input is
    // dropped even though the handle still matches.
    const int address = usb->address;
    // The position is kept instead of a device pointer, which could be stale by then. A model that
    // is not found ends up at the list's size and fails the range check later.
    int index = 0;
    while (index < static_cast<int>(usb->interfaces.size()) &&
           usb->interfaces[index].get() != &model)
        ++index;
    // Delivered only to the same enumeration: a device that left meanwhile sends nothing.
    QTimer::singleShot(model.Faults().replyDelayMs, this,
                       [this, handle, address, index, reportId, data = std::move(data)] {
                           UsbDevice* target = Find(handle);
                           if (!target || !target->plugged || target->address != address ||
                               index >= static_cast<int>(target->devices.size()))
                               return;
                           DeliverInputReport(target->devices[index], reportId, data);
                       });
}

// Runs after the transfer, whose result still stands. With 3 set, the third transfer unplugs the
// device; 0 and 1 both unplug it at the next one.
void SimBus::CountTransfer(SimDeviceModel& model) {
    SimFaults& faults = model.Faults();
    if (faults.unplugAfterTransfers < 0) return;
    if (faults.unplugAfterTransfers > 0) --faults.unplugAfterTransfers;
    if (faults.unplugAfterTransfers == 0) {
        // Switched off before unplugging, so the device does not drop out again after it is
        // reattached.
        faults.unplugAfterTransfers = -1;
        Unplug(model.usbHandle_);
    }
}

}  // namespace vt::sim
