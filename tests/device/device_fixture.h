/*
 * Puts a simulated bus between simulated hardware and the real device objects, so that tests can
 * drive a keyboard and a pad without any USB device. Reports from the bus go to the keyboard
 * object first and to the pad object if the keyboard does not take them. Nothing is plugged at the
 * start: a test calls the attach helpers, which plug a model, wait for it to appear and poll once
 * to claim it. The bus writes its trace to memory, where tests read it back as parsed lines.
 */
#pragma once
// A simulated keyboard and mouse pad on a simulated bus, the device objects claiming them, and
// the bus's trace kept in memory.

#include <gtest/gtest.h>

#include <memory>

#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt::test {

class DeviceFixture : public ::testing::Test {
  protected:
    DeviceFixture() {
        bus.SetTraceSink(&trace);
        QObject::connect(&bus, &hid::HidController::DeviceData,
                         [this](hid::HidDevice* source, quint8 id, const QByteArray& data) {
                             const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
                             const auto size = static_cast<std::uint16_t>(data.size());
                             keyboard.DispatchInputReport(source, id, size, bytes) ||
                                 pad.DispatchInputReport(source, id, size, bytes);
                         });
        keyboard.SetHidController(&bus);
        pad.SetHidController(&bus);
    }
    // Members are destroyed in reverse order, so the trace goes before the bus. Without this the
    // bus would be left pointing at a destroyed sink.
    ~DeviceFixture() override { bus.SetTraceSink(nullptr); }

    // Plugs the simulated keyboard and lets the keyboard object claim and set it up.
    void AttachKeyboard() {
        keyboardHandle = sim::PlugKeyboard(bus, simKeyboard);
        ASSERT_TRUE(PumpUntil([&] { return bus.Devices().size() >= 2; }));
        ASSERT_EQ(keyboard.UpdateConnection(), 1);
    }
    void AttachPad() {
        padHandle = sim::PlugMousePad(bus, simPad);
        ASSERT_TRUE(PumpUntil([&] { return !bus.Devices().empty(); }));
        ASSERT_EQ(pad.UpdateConnection(), 1);
    }
    // An empty kind selects the lines of every kind for the device. The parsed list is a
    // temporary, so its lines can be moved out.
    std::vector<TraceLine> Trace(const std::string& device, const std::string& kind = {}) const {
        std::vector<TraceLine> lines;
        for (TraceLine& line : ParseTrace(trace.Text()))
            if (line.device == device && (kind.empty() || line.kind == kind))
                lines.push_back(std::move(line));
        return lines;
    }
    std::size_t TraceSize() const { return ParseTrace(trace.Text()).size(); }

    TempDir dir;
    // The bus is declared before the device objects that hold a pointer to it, and so outlives
    // them.
    sim::SimBus bus;
    MemoryTrace trace;
    std::shared_ptr<sim::SimKeyboard> simKeyboard = std::make_shared<sim::SimKeyboard>();
    std::shared_ptr<sim::SimMousePad> simPad = std::make_shared<sim::SimMousePad>();
    KeyboardDevice keyboard;
    MousePadDevice pad;
    int keyboardHandle = 0;
    int padHandle = 0;
};

}  // namespace vt::test
