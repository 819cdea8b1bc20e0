// The macro manager on a private Xvfb:
// - recorded delay accuracy: key presses injected through XTest with known gaps (the server
//   holds each event back by the gap) are recorded through the key capture; the error is the
//   recorded delay minus the gap (median and worst over the run);
// - opening the manager on a full store (100 macros, 125 events in the selected one) until it is
//   painted whole;
// - one scroll step of the event list, painted.
// Painting is measured by rendering into an image, which runs the same paint code as the screen
// without waiting for the server.
// Run: bench_macro_manager (needs Xvfb; it starts its own server)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "macros/macro_names.h"
#include "macros/macro_recorder.h"
#include "platform/key_capture/key_capture.h"
#include "platform/key_names.h"
#include "support/bench_support.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/macro_manager_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using vt::macros::MacroItem;

Display* Input() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

void BM_RecordedDelayError(benchmark::State& state) {
    const auto gap = static_cast<unsigned long>(state.range(0));
    QWidget target;
    target.resize(100, 100);
    target.show();
    QApplication::processEvents();
    vt::macros::EventList events;
    vt::macros::MacroRecorder recorder(events);
    vt::KeyCapture capture([&](const vt::CapturedKey& key) {
        recorder.OnKey({key.keyCode, "K", key.press, key.autoRepeat, key.time});
    });
    std::vector<double> errors;
    const KeyCode a = XKeysymToKeycode(Input(), XK_a);
    for (auto _ : state) {
        events.Clear();
        // let the window be mapped and the grab be taken
        for (int i = 0; i < 50 && !capture.Start(target.winId()); ++i) {
            QApplication::processEvents();
            XSync(Input(), False);
        }
        recorder.Start(-1, {true, false, 20});
        XTestFakeKeyEvent(Input(), a, True, 0);
        XTestFakeKeyEvent(Input(), a, False, gap);
        XSync(Input(), False);
        QElapsedTimer wait;
        wait.start();
        while (events.Count() < 3 && wait.elapsed() < 5000) capture.Pump();
        capture.Stop();
        if (events.Count() == 3 && events.At(1).item.IsDelay())
            errors.push_back(events.At(1).item.DelayMs() - static_cast<double>(gap));
    }
    std::sort(errors.begin(), errors.end(),
              [](double x, double y) { return std::abs(x) < std::abs(y); });
    if (!errors.empty()) {
        state.counters["median_error_ms"] = errors[errors.size() / 2];
        state.counters["worst_error_ms"] = errors.back();
    }
    state.counters["recorded"] = static_cast<double>(errors.size());
}
BENCHMARK(BM_RecordedDelayError)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A store of 100 macros; the first has 125 events.
void FillStore(vt::macros::MacroStore& store) {
    for (int i = 0; i < vt::macros::kMaxMacros; ++i) {
        vt::macros::KeyFunctionRecord record = vt::macros::DefaultRecord();
        std::vector<MacroItem> items;
        for (int e = 0; e < (i == 0 ? 125 : 10); ++e)
            items.push_back(e % 3 == 2 ? MacroItem::Delay(e + 1)
                                       : MacroItem{std::uint16_t(4 + e % 20)});
        record.block.SetItems(items);
        store.AddFromRecord(u"Macro" + vt::macros::NewMacroName(i + 1).substr(4), record);
    }
    store.SaveStore();
}

void BM_OpenFullMacroManager(benchmark::State& state) {
    vt::test::TempDir dir;
    vt::macros::MacroStore store(dir / "macro.ryn");
    FillStore(store);
    vt::MacroManagerWindow window(store);
    for (auto _ : state) {
        vt::macros::KeyFunctionRecord record = store.Slot(0);
        QElapsedTimer clock;
        qint64 painted = 0;
        clock.start();
        // the first turn of the window's loop paints it whole, then closes it
        QTimer::singleShot(0, &window, [&] {
            QImage image(window.size(), QImage::Format_RGB32);
            window.render(&image);
            painted = clock.nsecsElapsed();
            window.done(2);
        });
        window.Run(QStringLiteral(VT_SKINS_FOLDER), record, true, QRect(0, 0, 1024, 768));
        state.SetIterationTime(static_cast<double>(painted) / 1e9);
    }
}
BENCHMARK(BM_OpenFullMacroManager)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ScrollEventList(benchmark::State& state) {
    vt::test::TempDir dir;
    vt::macros::MacroStore store(dir / "macro.ryn");
    FillStore(store);
    vt::MacroManagerWindow window(store);
    vt::macros::KeyFunctionRecord record = store.Slot(0);
    QTimer::singleShot(0, &window, [&] {
        vt::EventListView* view = window.EventView();
        QImage image(view->size(), QImage::Format_RGB32);
        int row = 0;
        for (auto _ : state) {
            row = (row + 1) % 100;
            view->SetTopRow(row);
            view->render(&image);
        }
        window.done(2);
    });
    window.Run(QStringLiteral(VT_SKINS_FOLDER), record, true, QRect(0, 0, 1024, 768));
}
BENCHMARK(BM_ScrollEventList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    vt::test::XvfbServer server;
    if (!server.Running()) return 1;
    qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
