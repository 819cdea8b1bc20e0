// The command-line tool's requests, served by the running program: they arrive over the instance
// guard's socket and run here, on the program's own thread, on the devices the window uses.
// A firmware update's progress goes to the client as events; `watch` keeps its connection and
// gets a line per device event until the client leaves or the program ends.

#include <QTimer>

#include "app/app_controller.h"
#include "app/firmware_update_host.h"
#include "app/macro_manager_host.h"
#include "app/main_window.h"
#include "app/online_update.h"
#include "app/profile_switcher.h"
#include "control/control_commands.h"
#include "control/control_words.h"
#include "control/device_watch.h"
#include "device/device_runtime.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "update/update_check.h"

namespace vt {

namespace {

// The device a request would change (or export from), null for one that only looks; `records`:
// it changes the device's profiles and applies them. The macro library is the keyboard's.
Device* DeviceChanged(DeviceRegistry& registry, const std::vector<std::string>& words,
                      bool& records) {
    records = false;
    if (words.empty()) return nullptr;
    const std::string& command = words.front();
    const bool lighting = command == "lighting";
    std::string error;
    const auto split = SplitWords({words.begin() + 1, words.end()},
                                  lighting ? std::set<std::string>{"--mode", "--effect", "--colour",
                                                                   "--speed", "--brightness"}
                                           : std::set<std::string>{},
                                  {"--json", "--yes"}, error);
    if (!split) return nullptr;
    const std::vector<std::string>& p = split->positional;
    records = (command == "profile" && p.size() >= 2) || (lighting && !split->options.empty()) ||
              command == "import" || command == "key";
    std::string device;
    if (command == "macro")
        device = "keyboard";
    else if ((records || command == "export" || command == "firmware") && !p.empty())
        device = p.front();
    return device.empty() ? nullptr : registry.DeviceAt(DeviceIndex(registry, device));
}

}  // namespace

void AppController::TakeControlRequests() {
    guard_.SetRequestHandler(
        [this](const control::Request& request,
               const std::shared_ptr<ControlChannel>& channel) -> std::optional<control::Reply> {
            if (terminating_ || shutDown_ || closing_) return Failure("the program is ending");
            // Start-up is still under way, or a write or a dialog of the window: the request
            // waits until it ends. A change waits while a window edits that device (the macro
            // manager edits the keyboard's macro library).
            if (!control_ || window_->IsBusy()) return std::nullopt;
            const std::string& command = request.words.front();
            bool records = false;
            Device* device = DeviceChanged(*registry_, request.words, records);
            if (device && registry_->Sessions().Held(device)) return std::nullopt;
            // A firmware update started in the update window owns its device: what would
            // reach a device waits for its end; looking does not.
            if (Runtime().firmwareUpdateRunning && command != "list" && command != "watch")
                return std::nullopt;
            if (command == "watch") return Watch(request, channel);
            if (command == "sdk-server") return SdkServerRequest(request.words);
            // The request applies its own change, not what the window has not applied.
            if (device && records) device->DropEdits();
            serving_ = channel;
            control::Reply reply = control_->Run(request);
            serving_.reset();
            return reply;
        });
}

void AppController::ServeControlRequests() {
    ControlHooks hooks;
    hooks.refreshWindow = [this] {
        profiles_->RefreshProfileSelector();
        window_->UpdateDeviceCaption();
    };
    hooks.progress = [this](int minimum, int maximum, int value) {
        if (!serving_) return;
        control::Event event;
        event.kind = control::Event::Kind::Progress;
        event.minimum = minimum;
        event.maximum = maximum;
        event.value = value;
        serving_->Send(event);
    };
    hooks.stateLine = [this](const std::string& line) {
        return serving_ && serving_->Send({control::Event::Kind::Line, line});
    };
    FirmwareUpdateDriver* firmware = firmwareUpdate_ ? &firmwareUpdate_->Driver() : nullptr;
    if (firmware)
        firmware->SetStateListener([this](const Device& device, int row) {
            if (watch_) watch_->FirmwareState(device, row);
            NoticeFirmwareState(device, row);
        });
    if (UpdateCheck* check = OnlineCheck())
        connect(check, &UpdateCheck::updateCountChanged, this, [this](int count) {
            if (watch_) watch_->UpdateCount(count);
        });
    control_ = std::make_unique<ControlCommands>(*registry_, firmware, &macros_->Store(),
                                                 std::move(hooks));
}

std::optional<control::Reply> AppController::Watch(const control::Request& request,
                                                   const std::shared_ptr<ControlChannel>& channel) {
    if (request.words.size() != 1) return Usage("usage: watch");
    if (!channel->TakesEvents()) return Failure("watch needs a client that takes events");
    channel->Keep();
    watchers_.push_back(channel);
    if (!watch_)
        watch_ = std::make_unique<DeviceWatch>(*registry_, [this](const std::string& line) {
            std::erase_if(watchers_, [&line](const std::shared_ptr<ControlChannel>& watcher) {
                return !watcher->Send({control::Event::Kind::Line, line});
            });
            // Not from inside the watch's own call.
            if (watchers_.empty())
                QTimer::singleShot(0, this, [this] {
                    if (watchers_.empty()) watch_.reset();
                });
        });
    if (UpdateCheck* check = OnlineCheck()) watch_->UpdateCount(check->UpdateCount(), false);
    return control::Reply{};
}

void AppController::EndWatchers() {
    for (const std::shared_ptr<ControlChannel>& watcher : watchers_)
        watcher->Finish(Failure("the program has ended"));
    watchers_.clear();
    watch_.reset();
}

}  // namespace vt
