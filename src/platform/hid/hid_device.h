#pragma once
// One HID device (one top-level collection of one USB interface) as the HID controller hands it
// out. The controller owns every HidDevice; a device object checks one out through a claim
// callback and checks it back in when it is done with it or the device was unplugged.
//
// Byte rules, the same for every backend:
// - Output and feature reports are passed as one buffer whose byte 0 is the report id; for a
//   device that numbers no reports byte 0 is 0. Lengths always count that byte, so a report with
//   63 data bytes is 64 bytes long (the report lengths in HidDeviceInfo follow the same rule).
// - Input reports arrive through HidController::DeviceData with the report id separately and the
//   data without it (63 bytes for a 64-byte input report). A device that numbers no reports
//   delivers report id 0. Only checked-out devices deliver input reports; what a device sent
//   while nobody held it is dropped.
// - A feature read fills the whole buffer it is given, id byte included; the caller compares the
//   returned byte 0 with the id it asked for.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

#include <QString>

namespace vt::hid {

class HidController;

struct HidDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;  // release number of the USB device (bcdDevice)
    QString productString;
    std::uint16_t usagePage = 0;  // top-level collection
    std::uint16_t usage = 0;
    std::uint16_t inputReportLength = 0;  // with the report id byte
    std::uint16_t outputReportLength = 0;
    std::uint16_t featureReportLength = 0;
    std::set<std::uint8_t> inputValueReportIds;   // report ids of the input value capabilities
    std::set<std::uint8_t> outputValueReportIds;  // report ids of the output value capabilities
    bool numberedReports = false;
    // Identity of the USB device on its bus ("bus-address"); the interfaces of one USB device
    // share it and it changes whenever the device re-enumerates.
    std::string busIdentity;
};

// Fills the usages, report lengths and report ids of `info` from the device's report descriptor;
// false (and `info` unchanged) when the descriptor cannot be parsed.
bool ApplyReportDescriptor(HidDeviceInfo& info, std::span<const std::uint8_t> descriptor);

class HidDevice {
  public:
    explicit HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}
    virtual ~HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    const HidDeviceInfo& Info() const { return info_; }
    bool IsPluggedIn() const { return pluggedIn_; }
    bool IsCheckedOut() const { return checkedOut_; }

    // Writes one output report (byte 0 = report id). Returns the number of bytes written (the
    // whole buffer on success) or -1. Fails at once when the device is unplugged.
    int WriteOutputReport(std::span<const std::uint8_t> report);
    // Reads a feature report into `report` (byte 0 = the id asked for on entry).
    bool GetFeatureReport(std::span<std::uint8_t> report);
    // Sends a feature report (byte 0 = report id).
    bool SetFeatureReport(std::span<const std::uint8_t> report);
    // Reads the USB string descriptor `index` (language 0x0409).
    std::optional<QString> GetStringDescriptor(int index);

  protected:
    virtual int DoWriteOutputReport(std::span<const std::uint8_t> report) = 0;
    virtual bool DoGetFeatureReport(std::span<std::uint8_t> report) = 0;
    virtual bool DoSetFeatureReport(std::span<const std::uint8_t> report) = 0;
    virtual std::optional<QString> DoGetStringDescriptor(int index) = 0;
    // Called once when the controller learns that the device is gone (release handles here).
    virtual void OnUnplugged() {}
    // Called when the device is checked out (true) or in (false): a backend reads input
    // reports only while someone holds the device.
    virtual void OnCheckOutChanged(bool) {}

  private:
    friend class HidController;
    HidDeviceInfo info_;
    HidController* controller_ = nullptr;
    bool pluggedIn_ = true;
    bool checkedOut_ = false;
};

}  // namespace vt::hid
