#pragma once
// The program's devices as lighting-control controllers. The keyboard is a keyboard whose one
// zone is the LED matrix of the lighting page's key layout (the key elements' names as LED
// names); its effects are its modes, the per-key customised effect as "Direct". The mouse pad
// is a mouse mat with one zone of one LED and its effects as modes.
//
// Every write goes to the current profile and to the device as the lighting page's live preview
// does; a saved mode is applied as Apply applies it. Writes never run from inside a client's
// request: they are merged per device and kind (only the latest colours, the latest mode) and
// run from the event loop, outside any device transfer's wait. While a window's edit session
// holds a device, its writes wait for the session to end (still merged), so the window's edit
// is never changed underneath it.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "control/sdk/sdk_session.h"

namespace vt {

class Device;
class DeviceRegistry;
class KeyboardDevice;
class MousePadDevice;

class SdkDevices : public QObject, public sdk::Controllers {
    Q_OBJECT
  public:
    // `applied` runs after a saved mode was applied (the window shows the change).
    SdkDevices(DeviceRegistry& registry, std::function<void()> applied, QObject* parent = nullptr);
    ~SdkDevices() override;

    std::size_t Count() override;
    sdk::Controller Describe(std::size_t index) override;
    void SetColours(std::size_t index, std::size_t first,
                    const std::vector<std::uint32_t>& colours) override;
    void SetCustomMode(std::size_t index) override;
    void SetMode(std::size_t index, std::size_t mode, const sdk::Mode& fields, bool save) override;

  signals:
    // A device came or went: the list of controllers changed.
    void listChanged();

  private:
    using JobKey = std::pair<Device*, std::string>;

    Device* At(std::size_t index) const;
    // Keeps `job` as the latest of its kind for the device and runs it from the event loop.
    void Post(Device* device, const std::string& kind, std::function<void()> job);
    void RunPosted();
    void FlushColours(Device* device);
    void Apply(Device& device);

    DeviceRegistry& registry_;
    std::function<void()> applied_;
    std::map<JobKey, std::function<void()>> posted_;
    bool runPosted_ = false;
    // The colours clients set and the devices do not show yet, per device, per LED.
    std::map<Device*, std::vector<std::uint32_t>> frames_;
};

}  // namespace vt
