/*
 * Opens the devices in the tool's own process and runs requests on them. The constructor builds a
 * chain, controller, registry, update driver and commands, in which later objects are handed
 * earlier ones, and the destructor takes it down from the other end. Run and Watch first let the
 * devices attach by pumping events on the calling thread, then do their work.
 */
#include "cli/local_devices.h"

#include <QElapsedTimer>

#include "control/device_watch.h"
#include "device/device.h"
#include "device/device_runtime.h"
#include "device/event_pump.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"

namespace vt::cli {
namespace {

constexpr int kAttachWaitMs = 5000;
constexpr int kSettleMs = 100;
constexpr auto kWatchPump = std::chrono::milliseconds(50);

}  // namespace

LocalDevices::LocalDevices(const Options& options, const std::string& configFolder,
                           ControlHooks hooks) {
    Runtime().configFolder = configFolder;
    HidOptions hid;
    hid.simulateKeyboard = options.simulateKeyboard;
    hid.simulateMousePad = options.simulateMousePad;
    hid.simulateState = options.simulateState;
    hid.simulateFaults = options.simulateFaults;
    hid_ = std::make_unique<HidSetup>(hid);
    registry_ = std::make_unique<DeviceRegistry>(host_, hid_->Controller());
    registry_->CreateDevices(false);
    // Without a controller firmware_ stays null, and the commands then refuse firmware updates.
    if (hid_->Controller())
        firmware_ = std::make_unique<FirmwareUpdateDriver>(*registry_, *hid_->Controller());
    commands_ =
        std::make_unique<ControlCommands>(*registry_, firmware_.get(), nullptr, std::move(hooks));
}

LocalDevices::~LocalDevices() {
    // The devices end as at the program's shutdown: nothing more goes to them.
    Runtime().terminating = true;
    commands_.reset();
    firmware_.reset();
    registry_.reset();
    hid_.reset();
    // The flag belongs to the whole process: a confirmed firmware update builds a second
    // LocalDevices, which must not start out as terminating.
    Runtime().terminating = false;
}

void LocalDevices::WaitForAttach(const std::function<bool()>& stop) {
    registry_->HidCtrlDeviceChange();
    QElapsedTimer clock;
    clock.start();
    // Only a device that is open with I/O enabled but not yet present holds up the wait; a closed
    // one counts as settled.
    const auto settled = [this] {
        for (int i = 0; i < registry_->DeviceCount(); ++i) {
            const Device& device = *registry_->DeviceAt(i);
            if (device.IsOpen() && device.IoEnabled() && !registry_->IsDevicePresent(true, i))
                return false;
        }
        return true;
    };
    // Pumps for at least 100 ms even when all looks settled, and gives up after 5000 ms.
    while (clock.elapsed() < kAttachWaitMs && (clock.elapsed() < kSettleMs || !settled()) &&
           !(stop && stop()))
        PumpEvents(std::chrono::milliseconds(10));
}

control::Reply LocalDevices::Run(const control::Request& request) {
    WaitForAttach();
    return commands_->Run(request);
}

control::Reply LocalDevices::Watch(const control::Request& request,
                                   const std::function<void(const std::string&)>& print,
                                   const std::function<bool()>& stop) {
    if (request.words.size() != 1) return Usage("usage: watch [--json]");
    WaitForAttach(stop);
    const DeviceWatch watch(*registry_, print);
    while (!stop()) PumpEvents(kWatchPump);
    return {};
}

}  // namespace vt::cli
