#pragma once
// What the keyboard benchmarks share: a counter of the host's transfers on a simulated bus and a
// keyboard object attached to a simulated keyboard.

#include <QCoreApplication>
#include <memory>

#include "device/keyboard/keyboard_device.h"
#include "platform/hid/hid_trace.h"
#include "sim/bus/sim_setup.h"

namespace vt::bench {

// Counts the transfers the host makes (not the device's answers).
class TransferCounter : public hid::HidTraceSink {
  public:
    void OnTransfer(const hid::HidDevice&, hid::TraceKind kind, std::span<const std::uint8_t>,
                    bool) override {
        if (kind != hid::TraceKind::In) ++count;
    }
    int count = 0;
};

// Plugs `device` into `bus`, routes the bus's input reports to `keyboard` and polls it; true when
// the keyboard attached.
inline bool AttachKeyboard(sim::SimBus& bus, std::shared_ptr<sim::SimKeyboard> device,
                           KeyboardDevice& keyboard) {
    sim::PlugKeyboard(bus, std::move(device));
    QCoreApplication::processEvents();
    keyboard.SetHidController(&bus);
    QObject::connect(&bus, &hid::HidController::DeviceData,
                     [&keyboard](hid::HidDevice* source, quint8 id, const QByteArray& data) {
                         keyboard.DispatchInputReport(
                             source, id, static_cast<std::uint16_t>(data.size()),
                             reinterpret_cast<const std::uint8_t*>(data.data()));
                     });
    return keyboard.UpdateConnection() == 1;
}

}  // namespace vt::bench
