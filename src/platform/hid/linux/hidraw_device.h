#pragma once
// A device behind an open /dev/hidraw* node. While it is checked out, input reports are read on
// the GUI thread when the node becomes readable (QSocketNotifier); no I/O threads. Reports that
// arrived while nobody held the device are dropped at check-out.

#include <functional>
#include <memory>
#include <string>

#include <QSocketNotifier>

#include "platform/hid/hid_device.h"

namespace vt::hid {

class HidrawDevice : public HidDevice {
  public:
    // Called for every input report read from the node (report id, data without it), and once
    // with `gone` set when the node reports that the device went away.
    using InputHandler = std::function<void(HidrawDevice& device, std::uint8_t reportId,
                                            std::span<const std::uint8_t> data)>;
    using GoneHandler = std::function<void(HidrawDevice& device)>;

    // Takes ownership of `fd` (non-blocking). `usbNode` is the usbfs node of the USB device
    // (/dev/bus/usb/BBB/DDD) for string descriptors, empty when not on USB.
    HidrawDevice(HidDeviceInfo info, int fd, std::string devNode, std::string usbNode);
    ~HidrawDevice() override;

    const std::string& DevNode() const { return devNode_; }
    void StartReading(InputHandler onInput, GoneHandler onGone);

  protected:
    int DoWriteOutputReport(std::span<const std::uint8_t> report) override;
    bool DoGetFeatureReport(std::span<std::uint8_t> report) override;
    bool DoSetFeatureReport(std::span<const std::uint8_t> report) override;
    std::optional<QString> DoGetStringDescriptor(int index) override;
    void OnUnplugged() override;
    void OnCheckOutChanged(bool checkedOut) override;

  private:
    // Reads what the node holds; delivers it when `deliver`, else drops it.
    void ReadAvailable(bool deliver);
    void Close();

    int fd_;
    std::string devNode_;
    std::string usbNode_;
    std::unique_ptr<QSocketNotifier> notifier_;
    InputHandler onInput_;
    GoneHandler onGone_;
};

}  // namespace vt::hid
