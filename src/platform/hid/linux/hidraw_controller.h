#pragma once
// The Linux HID controller: libudev lists the hidraw nodes and reports hot-plug through a udev
// monitor; each node is opened read-write and watched with a QSocketNotifier. A node that cannot
// be opened (no permission) is skipped; tools/udev/70-varkoss-tallyhall.rules grants access to
// the program's devices.

#include <memory>
#include <string>

#include <QSocketNotifier>

#include "platform/hid/hid_controller.h"

struct udev;
struct udev_monitor;

namespace vt::hid {

class HidrawDevice;

class HidrawController : public HidController {
    Q_OBJECT
  public:
    explicit HidrawController(QObject* parent = nullptr);
    ~HidrawController() override;

    // Lists the present nodes and starts watching for hot-plug. False when udev is unavailable;
    // the controller then simply has no devices.
    bool Start();

    // Adopts an open node (takes `fd`); `syspath` is its sysfs folder. Returns the device, or
    // null when the node's identity cannot be read (the fd is closed then).
    HidDevice* AddNode(const std::string& syspath, const std::string& devNode, int fd);
    // The node is gone (udev "remove" or a failing read).
    void RemoveNode(const std::string& devNode);

  private:
    void OpenNode(const char* syspath, const char* devNode);
    void OnMonitorEvent();

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
};

}  // namespace vt::hid
