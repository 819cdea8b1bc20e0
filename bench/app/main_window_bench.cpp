// The main window on both simulated devices: the program's resident memory after 10 s idle with
// the window hidden and every page built (measured first, in a fresh process, so that no
// earlier window leaves memory behind), with the heap in use and the number of skin pages; and
// the time from constructing the window to its first paint on the screen.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_main_window

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "skin/skin_surface.h"
#include "support/bench_support.h"

namespace {

namespace fs = std::filesystem;

// Notes the first paint of any widget of the main window.
class PaintSpy : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

std::unique_ptr<vt::AppController> StartWindow(const fs::path& folder, PaintSpy* spy) {
    vt::App() = vt::AppState{};
    vt::CommandLine commandLine;
    commandLine.simulateKeyboard = commandLine.simulateMousePad = true;
    vt::ProgramFolders folders;
    folders.program = folders.config = folder.string() + "/";
    folders.skins = VT_SKINS_FOLDER;
    auto app = std::make_unique<vt::AppController>(commandLine, folders);
    if (spy) {
        vt::MainWindow& form = app->Window();
        form.installEventFilter(spy);
        for (QWidget* child : form.findChildren<QWidget*>()) child->installEventFilter(spy);
    }
    app->FinishStartup();
    return app;
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

using vt::bench::ResidentKiB;

double SkinPages() {
    double pages = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<vt::skin::SkinSurface*>(widget) != nullptr) ++pages;
    return pages;
}

fs::path Folder() {
    const fs::path folder = fs::temp_directory_path() / "vt_bench_main_window";
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((folder / "run").string()));
    return folder;
}

void BM_ResidentAfterIdleHidden(benchmark::State& state) {
    const fs::path folder = Folder();
    for (auto _ : state) {
        auto app = StartWindow(folder, nullptr);
        app->Window().hide();
        Pump(10000);
        state.counters["rss_KiB"] = static_cast<double>(ResidentKiB());
        state.counters["heap_KiB"] = static_cast<double>(mallinfo2().uordblks) / 1024.0;
        state.counters["pages"] = SkinPages();
    }
}
BENCHMARK(BM_ResidentAfterIdleHidden)->Unit(benchmark::kSecond)->Iterations(1);

void BM_StartToPainted(benchmark::State& state) {
    const fs::path folder = Folder();
    for (auto _ : state) {
        PaintSpy spy;
        QElapsedTimer t;
        t.start();
        auto app = StartWindow(folder, &spy);
        while (!spy.painted && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
