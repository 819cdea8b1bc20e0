#pragma once
// The simulated keyboard and mouse pad on a simulated bus, the device objects with their config
// folder in a temporary directory, the bus's trace in memory and the wire read back from it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "sim/bus/sim_setup.h"
#include "support/sim_test_support.h"
#include "support/temp_dir.h"

namespace vt::test {

// Points the run time's config folder at a test folder for the life of the fixture; the desktop's
// key repeat is left alone (no display).
struct ConfigFolderScope {
    explicit ConfigFolderScope(const std::filesystem::path& folder) {
        unsetenv("DISPLAY");
        Runtime().configFolder = folder;
    }
    ~ConfigFolderScope() { Runtime().configFolder.clear(); }
};

// One transfer as the tests compare them: "c1" command 1, "c5:59@0" command 5 with 59 data bytes
// at address 0, "fget22", "fset34".
inline std::string Describe(const TraceLine& line) {
    if (line.kind == "out") {
        std::string text = "c" + std::to_string(line.bytes[0]);
        const int code = line.bytes[0];
        if (code >= 3 && code <= 5)
            text += ":" + std::to_string(line.bytes[3]) + "@" +
                    std::to_string(line.bytes[1] | line.bytes[2] << 8);
        return text;
    }
    return line.kind + std::to_string(line.reportId);
}

class KeyboardFixture : public ::testing::Test {
  protected:
    KeyboardFixture() {
        bus.SetTraceSink(&trace);
        QObject::connect(&bus, &hid::HidController::DeviceData,
                         [this](hid::HidDevice* source, quint8 id, const QByteArray& data) {
                             const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
                             const auto size = static_cast<std::uint16_t>(data.size());
                             keyboard->DispatchInputReport(source, id, size, bytes) ||
                                 pad->DispatchInputReport(source, id, size, bytes);
                         });
        keyboard->SetHidController(&bus);
        pad->SetHidController(&bus);
    }
    ~KeyboardFixture() override { bus.SetTraceSink(nullptr); }

    void AttachKeyboard() {
        keyboardHandle = sim::PlugKeyboard(bus, simKeyboard);
        ASSERT_TRUE(PumpUntil([&] { return bus.Devices().size() >= 2; }));
        ASSERT_EQ(keyboard->UpdateConnection(), 1);
    }
    void DetachKeyboard() {
        bus.Unplug(keyboardHandle);
        ASSERT_TRUE(PumpUntil([&] { return !keyboard->IsOpen(); }));
        keyboard->UpdateConnection();
    }
    void AttachPad() {
        padHandle = sim::PlugMousePad(bus, simPad);
        ASSERT_TRUE(PumpUntil([&] { return !bus.Devices().empty(); }));
        ASSERT_EQ(pad->UpdateConnection(), 1);
    }
    void DetachPad() {
        bus.Unplug(padHandle);
        ASSERT_TRUE(PumpUntil([&] { return !pad->IsOpen(); }));
        pad->UpdateConnection();
    }
    // The transfers of one device from the `from`-th on.
    std::vector<TraceLine> Lines(const std::string& device, std::size_t from = 0) const {
        std::vector<TraceLine> lines;
        for (TraceLine& line : ParseTrace(trace.Text()))
            if (line.device == device) lines.push_back(std::move(line));
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(from, lines.size())));
        return lines;
    }
    std::vector<std::string> Wire(const std::string& device, std::size_t from = 0) const {
        std::vector<std::string> wire;
        for (const TraceLine& line : Lines(device, from))
            if (line.kind != "in") wire.push_back(Describe(line));
        return wire;
    }
    std::size_t Mark(const std::string& device) const { return Lines(device).size(); }
    std::filesystem::path Config() const { return dir / "config"; }

    TempDir dir;
    ConfigFolderScope configScope{dir / "config"};
    sim::SimBus bus;
    MemoryTrace trace;
    std::shared_ptr<sim::SimKeyboard> simKeyboard = std::make_shared<sim::SimKeyboard>();
    std::shared_ptr<sim::SimMousePad> simPad = std::make_shared<sim::SimMousePad>();
    std::unique_ptr<KeyboardDevice> keyboard = std::make_unique<KeyboardDevice>();
    std::unique_ptr<MousePadDevice> pad = std::make_unique<MousePadDevice>();
    int keyboardHandle = 0;
    int padHandle = 0;
};

}  // namespace vt::test
