#pragma once
// The HID controller: the program's one view of the HID devices on the system. A backend (the
// hidraw backend, the simulated bus) derives from it and feeds it devices, removals and input
// reports; everything is delivered on the GUI thread.
//
// - DeviceChange is raised after devices arrived or left. Removal marks a device unplugged at once
//   (its transfers fail from then on); the object stays valid while it is checked out.
// - DeviceData carries one input report of a checked-out device: the device, the report id and
//   the data bytes without the id (see hid_device.h for the byte rules).
// - CheckOutByCallback offers every plugged-in device that nobody holds to the callback, in
//   enumeration order, and checks out the first it accepts. CheckIn gives it back.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QObject>

#include "platform/hid/hid_device.h"
#include "platform/hid/hid_trace.h"

namespace vt::hid {

class HidController : public QObject {
    Q_OBJECT
  public:
    using ClaimCallback = std::function<bool(HidDevice& candidate)>;

    explicit HidController(QObject* parent = nullptr) : QObject(parent) {}
    ~HidController() override;

    // Plugged-in devices, checked out or not, in enumeration order.
    std::vector<HidDevice*> Devices() const;
    HidDevice* CheckOutByCallback(const ClaimCallback& claim);
    void CheckIn(HidDevice* device);

    // Every transfer of every device is reported to the sink (null: no tracing).
    void SetTraceSink(HidTraceSink* sink) { traceSink_ = sink; }

  signals:
    void DeviceChange();
    void DeviceData(vt::hid::HidDevice* device, quint8 reportId, const QByteArray& data);

  protected:
    HidDevice* AddDevice(std::unique_ptr<HidDevice> device);
    // The device is gone: its transfers fail from now on; call NotifyDeviceChange afterwards.
    void MarkUnplugged(HidDevice* device);
    void DeliverInputReport(HidDevice* device, std::uint8_t reportId,
                            std::span<const std::uint8_t> data);
    // Raises DeviceChange; first frees the devices that are gone and held by nobody.
    void NotifyDeviceChange();

  private:
    friend class HidDevice;
    void Trace(const HidDevice& device, TraceKind kind, std::span<const std::uint8_t> report,
               bool ok);
    void Purge();

    std::vector<std::unique_ptr<HidDevice>> devices_;
    HidTraceSink* traceSink_ = nullptr;
    int dispatchDepth_ = 0;
};

}  // namespace vt::hid
