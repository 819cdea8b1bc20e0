#pragma once
// DeviceWatch: one line per event on the devices, for `vtctl watch`: a device plugged in or
// unplugged, its active profile switched (by the window, a game, a request), each state of a
// firmware update, and a new count of updates found online. The registry tells it when a device
// comes or goes and when a profile switches.

#include <functional>
#include <string>
#include <vector>

#include "device/registry/registry_host.h"

namespace vt {

class Device;
class DeviceRegistry;

class DeviceWatch final : public HidEventListener {
  public:
    using LineSink = std::function<void(const std::string& line)>;

    // The devices as they are now are the starting point: they give no lines.
    DeviceWatch(DeviceRegistry& registry, LineSink sink);
    ~DeviceWatch() override;
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // The devices were brought back after the machine resumed from sleep.
    void Resumed() { sink_("resumed"); }
    // A firmware update of `device` reached state `row`.
    void FirmwareState(const Device& device, int row);
    // The online check counts `count` updates (the program's and the devices' firmware): a line
    // when that differs from the count last known; with `announce` false it is only noted.
    void UpdateCount(int count, bool announce = true);

    void OnHidDeviceChange() override {}
    void OnHidInputReport(hid::HidDevice*, std::uint8_t, const std::uint8_t*,
                          std::uint16_t) override {}
    void OnDevicePresenceChange(int index) override { Check(index); }
    void OnProfileSwitch(int index) override { Check(index); }

  private:
    struct Seen {
        bool present = false;
        int profile = -1;
    };
    Seen Look(int index) const;
    // A line when the device at `index` came, went or switched its profile since last seen.
    void Check(int index);

    DeviceRegistry& registry_;
    LineSink sink_;
    std::vector<Seen> seen_;
    int updateCount_ = 0;
};

// A line of the watch as one line of JSON: {"device":"keyboard","event":"plugged-in"},
// "unplugged", {"event":"profile","profile":N}, {"event":"firmware","state":TEXT}, and
// {"event":"updates","count":N} and {"event":"resumed"} without a device; a line of another form
// as {"text":LINE}.
std::string WatchLineJson(const std::string& line);

}  // namespace vt
