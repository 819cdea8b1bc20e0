#pragma once
// The devices opened by the tool itself, when no program runs for this user: the HID controller
// the options choose (hidraw, or the simulated bus), the device registry without a window, and
// the commands on them. The profile files are the program's, in its config folder.

#include <functional>
#include <memory>

#include "cli/cli_options.h"
#include "control/control_commands.h"
#include "device/registry/registry_host.h"

namespace vt {
class DeviceRegistry;
class FirmwareUpdateDriver;
class HidSetup;
}  // namespace vt

namespace vt::cli {

class LocalDevices {
  public:
    LocalDevices(const Options& options, const std::string& configFolder, ControlHooks hooks);
    ~LocalDevices();

    // Runs one request once the devices found have finished attaching.
    control::Reply Run(const control::Request& request);
    // `watch`: a line per device event to `print` until `stop` says so.
    control::Reply Watch(const control::Request& request,
                         const std::function<void(const std::string&)>& print,
                         const std::function<bool()>& stop);

  private:
    // Until the devices found have attached, or `stop` says so.
    void WaitForAttach(const std::function<bool()>& stop = {});

    NullRegistryHost host_;
    std::unique_ptr<HidSetup> hid_;
    std::unique_ptr<DeviceRegistry> registry_;
    std::unique_ptr<FirmwareUpdateDriver> firmware_;
    std::unique_ptr<ControlCommands> commands_;
};

}  // namespace vt::cli
