// The lighting-control server's keyboard path: the program's parts on both simulated devices
// (which answer at once) with the server on, and a client on the same event loop.
//   DirectFrames: whole "Direct" frames offered at 200 per second for a second; frames_per_s is
//   how many distinct frames reached the keyboard per second (the others were merged away); the
//   time is until the last frame is on the keyboard.
//   PacketToDevice: one LED's colour, from sending the packet to the colour in the keyboard's
//   live map (the whole live upload: begin, the map report, its status, end).

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <memory>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/sdk_server.h"
#include "control/sdk/sdk_packets.h"
#include "device/keyboard/keyboard_device.h"
#include "device/registry/device_registry.h"
#include "device/registry/hid_setup.h"
#include "sim/bus/sim_setup.h"
#include "sim/keyboard/sim_keyboard.h"
#include "support/bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Pred>
bool PumpUntil(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The program's parts with the server, a connected client that chose "Direct", and where the
// keyboard's first LED sits in the simulated keyboard's live maps.
class Setup {
  public:
    Setup() {
        vt::App() = vt::AppState{};
        vt::CommandLine commandLine;
        commandLine.simulateKeyboard = commandLine.simulateMousePad = true;
        vt::ProgramFolders folders;
        folders.program = folders.config = folder_.path().toStdString() + "/";
        folders.skins = VT_SKINS_FOLDER;
        app_ = std::make_unique<vt::AppController>(commandLine, folders);
        app_->FinishStartup();
        vt::DeviceRegistry& registry = *app_->Registry();
        if (!PumpUntil([&] { return registry.IsDevicePresent(true, 0); }, 30000)) return;
        server_ = std::make_unique<vt::SdkServer>(registry, [] {});
        QString why;
        if (!server_->Start(0, why)) return;
        socket_.connectToHost(QHostAddress::LocalHost, server_->Port());
        if (!PumpUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000))
            return;
        Send({0, vt::sdk::kRequestProtocolVersion, vt::sdk::EncodeU32(5)});
        Send({0, vt::sdk::kSetCustomMode, {}});
        auto& keyboard = static_cast<vt::KeyboardDevice&>(*registry.DeviceAt(0));
        for (int key = 0; key < 119; ++key) leds_ += keyboard.KeyLed(key) >= 0 ? 1 : 0;
        const int mode = keyboard.CurrentRecord().CurrentMode();
        const int led = keyboard.KeyLed(0);
        redCell_ = static_cast<std::size_t>(mode) * vt::keyboard::kMapBytes +
                   static_cast<std::size_t>((led & 7) * vt::keyboard::kMapColumns + (led >> 3));
        sim_ = app_->Simulation()->Keyboard().get();
        PumpUntil([] { return false; }, 300);  // "Direct" is on the keyboard
        ready_ = leds_ > 0;
    }

    bool Ready() const { return ready_; }
    std::size_t Leds() const { return leds_; }
    void Send(const vt::sdk::Packet& packet) {
        const std::vector<std::uint8_t> bytes = vt::sdk::EncodePacket(packet);
        socket_.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size()));
    }
    // The red of the first LED as the keyboard shows it.
    std::uint8_t Red() const { return sim_->LiveColourMaps()[redCell_]; }

  private:
    QTemporaryDir folder_;
    std::unique_ptr<vt::AppController> app_;
    std::unique_ptr<vt::SdkServer> server_;
    QTcpSocket socket_;
    const vt::sim::SimKeyboard* sim_ = nullptr;
    std::size_t leds_ = 0;
    std::size_t redCell_ = 0;
    bool ready_ = false;
};

void BM_DirectFrames(benchmark::State& state) {
    Setup setup;
    if (!setup.Ready()) {
        state.SkipWithError("the keyboard was not served");
        return;
    }
    constexpr int kFrames = 200;
    double shown = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int frames = 0;
        std::uint8_t last = setup.Red();
        const auto note = [&] {
            if (setup.Red() != last) {
                last = setup.Red();
                ++frames;
            }
        };
        // Reds 1..200, one every 5 ms, counting the reds the keyboard shows meanwhile.
        for (int i = 1; i <= kFrames; ++i) {
            setup.Send({0, vt::sdk::kUpdateLeds,
                        vt::sdk::EncodeLeds(std::vector<std::uint32_t>(
                            setup.Leds(), static_cast<std::uint32_t>(i)))});
            PumpUntil(
                [&] {
                    note();
                    return Clock::now() >= start + std::chrono::milliseconds(5 * i);
                },
                1000);
        }
        PumpUntil(
            [&] {
                note();
                return setup.Red() == kFrames;
            },
            30000);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        shown += frames;
        seconds += elapsed.count();
    }
    state.counters["frames_per_s"] = seconds > 0 ? shown / seconds : 0;
}

void BM_PacketToDevice(benchmark::State& state) {
    Setup setup;
    if (!setup.Ready()) {
        state.SkipWithError("the keyboard was not served");
        return;
    }
    std::uint8_t red = 0;
    for (auto _ : state) {
        PumpUntil([] { return false; }, 100);  // the keyboard idle again
        red = static_cast<std::uint8_t>(red == 255 ? 1 : red + 1);
        const auto start = Clock::now();
        setup.Send({0, vt::sdk::kUpdateSingleLed, vt::sdk::EncodeSingleLed({0, red})});
        if (!PumpUntil([&] { return setup.Red() == red; }, 10000))
            state.SkipWithError("the colour did not reach the keyboard");
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
}

BENCHMARK(BM_DirectFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PacketToDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    // A private runtime folder and home: the program's instance guard and settings stay apart.
    QTemporaryDir home;
    ::mkdir((home.path() + "/run").toLocal8Bit().constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
