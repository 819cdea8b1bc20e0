/*
 * Start scans the hidraw nodes udev already knows, and OnMonitorEvent handles later arrivals; both
 * go through OpenNode and AddNode. AddNode merges what sysfs and the node's ioctls report into one
 * HidDeviceInfo, wraps the descriptor in a HidrawDevice and hands that to the base class. The
 * device then calls back into this object: input reports go to DeliverInputReport, and a dead node
 * goes to RemoveNode, the same place a udev "remove" ends.
 */
#include "platform/hid/linux/hidraw_controller.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/hid/linux/hidraw_device.h"
#include "platform/hid/linux/sysfs_hid_info.h"

namespace vt::hid {
namespace {

// The descriptor from the node itself; sysfs's copy when the ioctl is not available.
std::vector<std::uint8_t> ReadDescriptor(int fd, const std::vector<std::uint8_t>& fallback) {
    int size = 0;
    // The upper bound matters because the bytes land in the fixed array of
    // hidraw_report_descriptor.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        hidraw_report_descriptor descriptor{};
        // The kernel reads this field to learn how many bytes to copy, so it must be set before
        // HIDIOCGRDESC.
        descriptor.size = static_cast<std::uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
            return {descriptor.value, descriptor.value + size};
    }
    return fallback;
}

}  // namespace

HidrawController::HidrawController(QObject* parent) : HidController(parent) {}

HidrawController::~HidrawController() {
    // The notifier watches the monitor's descriptor, which goes away with the monitor, so it is
    // destroyed first.
    monitorNotifier_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

bool HidrawController::Start() {
    // A non-null udev_ doubles as the "already started" mark, so a repeated call does not scan the
    // nodes a second time.
    if (udev_) return true;
    udev_ = udev_new();
    if (!udev_) return false;

    // The "udev" source sends events after the udev rules have run, so a node's permissions are
    // already set when it is opened. Receiving is enabled before the scan below, so a node that
    // appears in between leaves a queued event.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // Hot-plug is optional: if one of these steps fails, no notifier is made and the scan still
    // runs.
    if (monitor_ &&
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) == 0 &&
        udev_monitor_enable_receiving(monitor_) == 0) {
        monitorNotifier_ =
            std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
        connect(monitorNotifier_.get(), &QSocketNotifier::activated, this,
                &HidrawController::OnMonitorEvent);
    }

    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return false;
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        const char* syspath = udev_list_entry_get_name(entry);
        udev_device* device = udev_device_new_from_syspath(udev_, syspath);
        if (!device) continue;
        // The node string belongs to `device`, so OpenNode has to finish before the unref.
        if (const char* node = udev_device_get_devnode(device)) OpenNode(syspath, node);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return true;
}

void HidrawController::OpenNode(const char* syspath, const char* devNode) {
    // O_NONBLOCK is what lets HidrawDevice read until the queue is empty without stalling the GUI
    // thread.
    const int fd = ::open(devNode, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // typically no permission: not one of ours, or the rule is missing
    AddNode(syspath, devNode, fd);
}

HidDevice* HidrawController::AddNode(const std::string& syspath, const std::string& devNode,
                                     int fd) {
    const auto sysfs = ReadSysfsHidInfo(syspath);
    if (!sysfs) {
        ::close(fd);
        return nullptr;
    }
    HidDeviceInfo info;
    info.vendorId = sysfs->vendorId;
    info.productId = sysfs->productId;
    hidraw_devinfo raw{};
    // The node's own ids win over those from sysfs. The kernel struct holds them as signed 16-bit
    // values, and the cast restores the upper half: 0xC000 arrives as -16384 and becomes 0xC000
    // again.
    if (::ioctl(fd, HIDIOCGRAWINFO, &raw) == 0) {
        info.vendorId = static_cast<std::uint16_t>(raw.vendor);
        info.productId = static_cast<std::uint16_t>(raw.product);
    }
    info.version = sysfs->version;
    info.productString = QString::fromStdString(sysfs->product);
    info.busIdentity = sysfs->busIdentity;
    ApplyReportDescriptor(info, ReadDescriptor(fd, sysfs->reportDescriptor));
    std::string usbNode;
    if (sysfs->busNumber >= 0) {
        char path[32];
        // Bus 1, device 7 gives /dev/bus/usb/001/007. ReadSysfsHidInfo caps both numbers at 255,
        // so three digits are enough.
        std::snprintf(path, sizeof path, "/dev/bus/usb/%03d/%03d", sysfs->busNumber,
                      sysfs->deviceNumber);
        usbNode = path;
    }
    auto device = std::make_unique<HidrawDevice>(std::move(info), fd, devNode, usbNode);
    // Taken before ownership moves on the next line; the callbacks and the return value still need
    // the object.
    HidrawDevice* raw_device = device.get();
    AddDevice(std::move(device));
    raw_device->StartReading(
        [this](HidrawDevice& source, std::uint8_t reportId, std::span<const std::uint8_t> data) {
            DeliverInputReport(&source, reportId, data);
        },
        [this](HidrawDevice& source) { RemoveNode(source.DevNode()); });
    return raw_device;
}

void HidrawController::RemoveNode(const std::string& devNode) {
    bool removed = false;
    for (HidDevice* device : Devices()) {
        // The downcast relies on AddNode putting nothing but HidrawDevice objects into this
        // controller.
        auto* node = static_cast<HidrawDevice*>(device);
        if (node->DevNode() == devNode) {
            MarkUnplugged(node);
            removed = true;
        }
    }
    if (removed) NotifyDeviceChange();
}

void HidrawController::OnMonitorEvent() {
    // One event is taken per activation. If more are queued the socket stays readable and the
    // notifier fires again.
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action && node) {
        if (std::strcmp(action, "add") == 0) {
            OpenNode(udev_device_get_syspath(device), node);
            // RemoveNode sends its own notification, so only this branch needs one. It goes out
            // even when the node could not be opened.
            NotifyDeviceChange();
        } else if (std::strcmp(action, "remove") == 0) {
            RemoveNode(node);
        }
    }
    udev_device_unref(device);
}

}  // namespace vt::hid
