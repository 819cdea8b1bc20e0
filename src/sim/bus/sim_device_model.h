#pragma once
// One simulated HID interface: what it declares (identity, report descriptor, strings) and how it
// answers. A model receives output reports and feature requests from the simulated bus and sends
// input reports back through it; it can leave the bus or re-enumerate (new bus identity), as the
// devices do when they restart. Further models (the bootloaders) derive from this class.
//
// Byte rules as on the controller interface: output and feature buffers start with the report id
// (0 for a device without report ids); input reports are sent as report id plus data.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include <QString>

namespace vt::sim {

class SimBus;

struct SimIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;
    QString product;
    std::vector<std::uint8_t> reportDescriptor;
    std::map<int, QString> strings;  // string descriptors by index
};

// Ways a model can be told to misbehave.
struct SimFaults {
    int replyDelayMs = 0;           // every input report arrives this much later
    int dropReplies = 0;            // the next n command replies are not sent; -1: none is
    bool wrongEcho = false;         // command replies carry another code than the command
    bool badChecksums = false;      // memory reads return settings blocks with wrong sums
    int unplugAfterTransfers = -1;  // leave the bus after this many more transfers (-1: never)
    bool rejectWrites = false;      // output reports and feature writes fail
    int rejectWriteAfter = -1;      // this many more writes succeed, then one fails (-1: none)
    int stallFeatureRead = -1;      // reads of this feature report (by id) stall (-1: none)
    bool resetOnResume = false;     // a resume of the machine clears what the device shows
};

class SimDeviceModel {
  public:
    virtual ~SimDeviceModel();

    virtual SimIdentity Identity() const = 0;
    virtual void OnOutputReport(std::span<const std::uint8_t> report) = 0;
    // Fills `report` (byte 0 holds the id asked for). False: the device stalls the request.
    virtual bool OnGetFeature(std::span<std::uint8_t> report);
    virtual bool OnSetFeature(std::span<const std::uint8_t> report);
    // The string descriptor `index`; the default answers from Identity().strings.
    virtual std::optional<QString> OnGetString(int index);

    SimFaults& Faults() { return faults_; }
    const SimFaults& Faults() const { return faults_; }
    bool IsOnBus() const { return bus_ != nullptr; }
    // The USB device it belongs to on the bus (0 before it was plugged).
    int UsbHandle() const { return usbHandle_; }

  protected:
    // Queues an input report (report id, data without it) for the host.
    void SendInputReport(std::uint8_t reportId, std::vector<std::uint8_t> data);
    // Leaves the bus and comes back at a new address, with Identity() read again.
    void Reenumerate();
    void LeaveBus();

  private:
    friend class SimBus;
    SimBus* bus_ = nullptr;
    int usbHandle_ = 0;
    SimFaults faults_;
};

}  // namespace vt::sim
