// How long a colour change in the colour dialog takes to reach the simulated keyboard's wire:
// from the change to the first report of the live upload it causes (a channel bar previews at
// once, the colour panel once its 100 ms preview delay has passed; nothing of ours may add
// delay).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_device.h"
#include "support/bench_keyboard.h"
#include "support/bench_support.h"
#include "ui/colour/colour_dialog.h"
#include "ui/controls/colour_panel.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time of the host's first transfer after it was armed.
class FirstTransfer : public vt::hid::HidTraceSink {
  public:
    void OnTransfer(const vt::hid::HidDevice&, vt::hid::TraceKind kind,
                    std::span<const std::uint8_t>, bool) override {
        if (armed_ && kind != vt::hid::TraceKind::In && !at_) at_ = Clock::now();
    }
    void Arm() {
        armed_ = true;
        at_.reset();
    }
    std::optional<Clock::time_point> At() const { return at_; }

  private:
    bool armed_ = false;
    std::optional<Clock::time_point> at_;
};

// Runs `loop` inside the open dialog, previewing on a simulated keyboard.
void InDialog(benchmark::State& state,
              const std::function<void(vt::ColourDialog&, FirstTransfer&)>& loop) {
    unsetenv("DISPLAY");
    const auto folder =
        std::filesystem::temp_directory_path() / ("vt-bench-colour-" + std::to_string(getpid()));
    vt::Runtime().configFolder = folder;
    vt::sim::SimBus bus;
    vt::KeyboardDevice keyboard;
    if (!vt::bench::AttachKeyboard(bus, std::make_shared<vt::sim::SimKeyboard>(), keyboard)) {
        state.SkipWithError("keyboard not attached");
        return;
    }
    FirstTransfer first;
    bus.SetTraceSink(&first);
    vt::ColourDialogSettings settings = keyboard.DialogSettings(0);
    settings.customPage = 1;
    // A colour of its own rather than the random one, which leaves the panel disabled.
    settings.specialChosen = 0;
    vt::ColourDialog dialog;
    // The opening preview pumps events: the loop starts once the dialog is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog.isVisible()) return;
        poll.stop();
        loop(dialog, first);
        dialog.done(2);
    });
    poll.start();
    dialog.ChooseColour(
        VT_BUILT_SKINS_DIR, "skin_colorEx_choice.ini", settings, folder / "customDefineColor.txt",
        QRect(0, 0, 800, 600),
        [&keyboard](const vt::ColourDialogSettings& shown) { keyboard.ApplyLightingEdit(&shown); });
    bus.SetTraceSink(nullptr);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void Wait(FirstTransfer& first, Clock::time_point start, benchmark::State& state) {
    while (!first.At() && Clock::now() - start < std::chrono::seconds(2))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!first.At()) {
        state.SkipWithError("no live upload");
        return;
    }
    state.SetIterationTime(std::chrono::duration<double>(*first.At() - start).count());
}

void BM_ChannelBarToWire(benchmark::State& state) {
    InDialog(state, [&state](vt::ColourDialog& dialog, FirstTransfer& first) {
        int red = 0;
        for (auto _ : state) {
            red = (red + 37) & 0xFF;
            first.Arm();
            const Clock::time_point start = Clock::now();
            dialog.Skin()->SetTrackPosition("red", red);
            dialog.Skin()->FireElement("red");
            Wait(first, start, state);
        }
    });
}
BENCHMARK(BM_ChannelBarToWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A mouse button event to the dialog's window, which finds the widget under the pointer.
void SendButton(QWindow* window, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(window, &event);
}

// A click in the colour panel.
void BM_PanelToWire(benchmark::State& state) {
    InDialog(state, [&state](vt::ColourDialog& dialog, FirstTransfer& first) {
        QWidget* panel = dialog.Panel()->Panel();
        QWindow* window = dialog.windowHandle();
        int step = 0;
        for (auto _ : state) {
            step = (step + 1) % 8;
            const QPoint at = panel->mapTo(&dialog, QPoint(panel->width() * (step + 1) / 10,
                                                           panel->height() * (8 - step) / 10));
            first.Arm();
            const Clock::time_point start = Clock::now();
            SendButton(window, QEvent::MouseButtonPress, at);
            SendButton(window, QEvent::MouseButtonRelease, at);
            Wait(first, start, state);
        }
    });
}
BENCHMARK(BM_PanelToWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
