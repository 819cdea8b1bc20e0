#pragma once
// A HID controller backend over a simulated bootloader model, so the HID link is tested with
// the real controller, its check-out rules and Qt's event loop. The model's clock follows real
// time; its events run from the event loop.

#include <map>
#include <memory>

#include <QObject>
#include <QTimer>

#include "platform/hid/hid_controller.h"
#include "sim/bootloader/virtual_clock.h"
#include "sim/bootloader/virtual_clock_model.h"

namespace vt::firmware::test {

class ModelController final : public hid::HidController, public sim::VirtualClockHost {
  public:
    ModelController(sim::VirtualClock& scheduler, sim::VirtualClockModel& model);
    ~ModelController() override;

    // The plugged-in HID device of the model with this usage page, or null.
    hid::HidDevice* FindByUsagePage(std::uint16_t usagePage) const;

    void DeliverInput(int handle, std::uint8_t reportId,
                      std::span<const std::uint8_t> data) override;
    void DevicesChanged() override;

    // Runs the model's events that are due by now (also queued after every transfer).
    void Pump();
    void PumpSoon();

  private:
    void Sync();

    sim::VirtualClock& scheduler_;
    sim::VirtualClockModel& model_;
    std::map<int, hid::HidDevice*> devices_;  // by model handle, plugged-in ones only
    QTimer ticker_;
    std::uint64_t startMs_ = 0;
};

}  // namespace vt::firmware::test
