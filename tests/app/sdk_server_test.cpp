// The lighting-control server in the program, on the simulated devices, with a client in this
// process: what a client sees and sets, a window's edit session that holds its writes back,
// the switch of `vtctl sdk-server` with its setting and the window naming the client, and a
// port that another program holds.

#include <QTcpServer>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/control_client.h"
#include "app/sdk_server.h"
#include "app/sdk_test_client.h"
#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using sdk::Packet;

std::map<std::string, std::string> ConfigFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

// A free port on 127.0.0.1 (free when asked; the tests take it at once).
quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class SdkServerTest : public test::SimulatedApp {
  protected:
    void StartDevices() {
        Start(true, true);
        ASSERT_TRUE(test::WaitFor([&] {
            return Registry().IsDevicePresent(true, 0) && Registry().IsDevicePresent(true, 1);
        }));
    }
    KeyboardDevice& Keyboard() { return static_cast<KeyboardDevice&>(*Registry().DeviceAt(0)); }
    std::optional<sdk::Controller> Describe(test::SdkTestClient& client, std::uint32_t index) {
        client.Send({index, sdk::kRequestControllerData, sdk::EncodeU32(sdk::kProtocolVersion)});
        const auto reply = client.Next(sdk::kRequestControllerData);
        if (!reply) return std::nullopt;
        return sdk::DecodeController(reply->body, sdk::kProtocolVersion);
    }
};

TEST_F(SdkServerTest, ClientsSetTheLightsLiveAndWaitForAWindowsSession) {
    StartDevices();
    int applied = 0;
    SdkServer server(Registry(), [&applied] { ++applied; });
    QString why;
    ASSERT_TRUE(server.Start(0, why)) << why.toStdString();
    test::SdkTestClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send({0, sdk::kRequestProtocolVersion, sdk::EncodeU32(sdk::kProtocolVersion)});
    client.Send({0, sdk::kSetClientName, sdk::EncodeClientName("test script")});
    client.Send({0, sdk::kRequestControllerCount, {}});
    const auto count = client.Next(sdk::kRequestControllerCount);
    ASSERT_TRUE(count);
    EXPECT_EQ(sdk::DecodeU32(count->body), 2u);

    // The keyboard: its effects as modes, its keys as the LEDs of one matrix.
    const auto keyboard = Describe(client, 0);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->type, sdk::kTypeKeyboard);
    ASSERT_EQ(keyboard->modes.size(), 10u);
    EXPECT_EQ(keyboard->modes[keyboard::kCustomiseEffect].name, "Direct");
    ASSERT_EQ(keyboard->zones.size(), 1u);
    const sdk::Zone& keys = keyboard->zones[0];
    EXPECT_EQ(keys.type, sdk::kZoneMatrix);
    EXPECT_EQ(keys.ledsCount, keyboard->leds.size());
    EXPECT_EQ(keys.matrix.size(), std::size_t{keys.height} * keys.width);
    ASSERT_FALSE(keyboard->leds.empty());
    EXPECT_EQ(keyboard->leds[0].name, "KEY_ESC");
    const auto pad = Describe(client, 1);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->type, sdk::kTypeMousemat);
    EXPECT_EQ(pad->leds.size(), 1u);

    // While the colour dialog (or any session) holds the keyboard, its frames wait; then only
    // the latest reaches it, live, never the settings memory.
    const std::shared_ptr<sim::SimKeyboard>& sim = Sim().Keyboard();
    const Bytes stored(sim->Memory().begin(), sim->Memory().end());
    const int mode = Keyboard().CurrentRecord().CurrentMode();
    const int led = Keyboard().KeyLed(0);
    const std::size_t red =
        static_cast<std::size_t>(mode) * keyboard::kMapBytes +
        static_cast<std::size_t>((led & 7) * keyboard::kMapColumns + (led >> 3));
    const std::size_t blue = red + 2 * keyboard::kMapPlaneBytes;
    const auto shows = [&](std::uint8_t r, std::uint8_t b) {
        return sim->LiveColourMaps()[red] == r && sim->LiveColourMaps()[blue] == b;
    };
    auto lease = Registry().Sessions().Open(EditTarget::On(Keyboard()), {});
    client.Send({0, sdk::kSetCustomMode, {}});
    const std::size_t leds = keyboard->leds.size();
    client.Send({0, sdk::kUpdateLeds, sdk::EncodeLeds(std::vector<std::uint32_t>(leds, 0x0000FF))});
    client.Send({0, sdk::kUpdateLeds, sdk::EncodeLeds(std::vector<std::uint32_t>(leds, 0xFF0000))});
    ASSERT_TRUE(test::WaitFor([&] { return Registry().Sessions().Waiting(&Keyboard()); }));
    EXPECT_FALSE(shows(0x00, 0xFF));
    lease.reset();
    EXPECT_TRUE(test::WaitFor([&] { return shows(0x00, 0xFF); }));
    EXPECT_EQ(sim->LiveHeader()[keyboard::ModeRecordOffset(mode) + 3], keyboard::kCustomiseEffect);
    EXPECT_EQ(Bytes(sim->Memory().begin(), sim->Memory().end()), stored);
    EXPECT_EQ(applied, 0);

    // SAVEMODE on the pad: breathing in green, kept in the pad and its profile file as Apply.
    const auto before = ConfigFiles(Config());
    sdk::Mode breathing = pad->modes[1];
    breathing.colourMode = sdk::kColourModeSpecific;
    breathing.colours = {0x00FF00};
    client.Send({1, sdk::kSaveMode, sdk::EncodeModeUpdate({1, breathing}, sdk::kProtocolVersion)});
    ASSERT_TRUE(test::WaitFor([&] { return applied == 1; }));
    const auto padMemory = Sim().MousePad()->Memory();
    EXPECT_EQ(padMemory[pad::kEffectMode], pad::kBreathingEffect);
    EXPECT_EQ(pad::BlockColour(padMemory), 0x00FF00u);
    const auto after = ConfigFiles(Config());
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after)
        if (!before.contains(name) || before.at(name) != bytes) changed.push_back(name);
    EXPECT_FALSE(changed.empty());
    for (const std::string& name : changed)
        EXPECT_NE(name.find("HVM205"), std::string::npos) << name;

    // SAVEMODE on the keyboard: wave in its current mode, in its memory.
    client.Send(
        {0, sdk::kSaveMode,
         sdk::EncodeModeUpdate({keyboard::kWaveEffect, keyboard->modes[keyboard::kWaveEffect]},
                               sdk::kProtocolVersion)});
    ASSERT_TRUE(test::WaitFor([&] { return applied == 2; }));
    EXPECT_EQ(sim->Memory()[keyboard::ModeRecordOffset(mode) + 3], keyboard::kWaveEffect);
    EXPECT_EQ(server.DrivingClients(), QStringList{"test script"});

    // A device that leaves is announced.
    Sim().Bus().Unplug(Sim().MousePadHandle());
    EXPECT_TRUE(client.Next(sdk::kDeviceListUpdated));
    client.Send({0, sdk::kRequestControllerCount, {}});
    const auto fewer = client.Next(sdk::kRequestControllerCount);
    ASSERT_TRUE(fewer);
    EXPECT_EQ(sdk::DecodeU32(fewer->body), 1u);
}

TEST_F(SdkServerTest, VtctlSwitchesTheServerAndItsSettingAndNamesATakenPort) {
    const quint16 port = FreePort();
    fs::create_directories(Config());
    std::ofstream(Config() / "Config_Main.ini") << "[Setting]\nSdkServerPort=" << port << "\n";
    StartDevices();
    const auto request = [](std::vector<std::string> words) {
        test::Sent sent(std::move(words));
        EXPECT_TRUE(test::WaitFor([&] { return sent.done.load(); }));
        return sent.reply.value_or(control::Reply{-1, {}, {}});
    };
    const auto setting = [&] {
        return ConfigFiles(Config())["Config_Main.ini"].find("SdkServer=1") != std::string::npos;
    };

    control::Reply reply = request({"sdk-server"});
    EXPECT_EQ(reply.out, "sdk-server off\n");
    reply = request({"sdk-server", "on"});
    EXPECT_EQ(reply.status, 0) << reply.err;
    EXPECT_EQ(reply.out, "sdk-server on 127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_TRUE(setting());
    // A client that sets lights is named in the window's title until it is gone.
    test::SdkTestClient client(port);
    EXPECT_TRUE(client.Connected());
    client.Send({0, sdk::kSetClientName, sdk::EncodeClientName("night light")});
    client.Send({1, sdk::kSetCustomMode, {}});
    EXPECT_TRUE(test::WaitFor([&] { return Window().windowTitle().contains("night light"); }));
    reply = request({"sdk-server", "off"});
    EXPECT_EQ(reply.out, "sdk-server off\n");
    EXPECT_FALSE(setting());
    EXPECT_TRUE(client.Closed());
    EXPECT_FALSE(Window().windowTitle().contains("night light"));

    // Another program holds the port: said in words, and the setting stays off.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, port));
    reply = request({"sdk-server", "on"});
    EXPECT_EQ(reply.status, 1);
    EXPECT_NE(reply.err.find("port " + std::to_string(port) + " on 127.0.0.1 is in use"),
              std::string::npos)
        << reply.err;
    EXPECT_FALSE(setting());
    EXPECT_EQ(request({"sdk-server", "sideways"}).status, 2);
}

}  // namespace
}  // namespace vt
