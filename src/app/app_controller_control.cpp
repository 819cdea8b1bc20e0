// The command-line tool's requests, served by the running program: they arrive over the instance
// guard's socket and run here, on the program's own thread, on the devices the window uses.

#include "app/app_controller.h"
#include "app/main_window.h"
#include "app/profile_switcher.h"
#include "control/control_commands.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"

namespace vt {

void AppController::TakeControlRequests() {
    guard_.SetRequestHandler(
        [this](const control::Request& request) -> std::optional<control::Reply> {
            if (terminating_ || shutDown_) return Failure("the program is ending");
            // Start-up is still under way, or a write or a dialog of the window: the request
            // waits until it ends.
            if (!control_ || window_->IsBusy()) return std::nullopt;
            return control_->Run(request);
        });
}

void AppController::ServeControlRequests() {
    ControlHooks hooks;
    hooks.refreshWindow = [this] {
        profiles_->RefreshProfileSelector();
        window_->UpdateDeviceCaption();
    };
    control_ = std::make_unique<ControlCommands>(*registry_, hid_->Controller(), std::move(hooks));
}

}  // namespace vt
