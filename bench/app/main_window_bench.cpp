// The main window on both simulated devices: the program's resident memory after 10 s idle with
// the window hidden, each case in a fresh process of its own (this program run with
// --resident=CASE), so that no earlier window leaves memory behind: every page visited, only the
// start page, and a bare QWidget as the floor of Qt and the display libraries. The online check
// reaches an update server (HTTPS on 127.0.0.1) as it does for a user on line; one more case has
// the default server, which this machine cannot reach: the check then retries, a bounded number
// of times, while idle. Besides the
// resident total: its anonymous and file-backed parts, the heap in use, the skin pages and the
// wake-ups (voluntary context switches of all threads) while idle. And the time from constructing
// the window to its first paint on the screen. Run offscreen (QT_QPA_PLATFORM=offscreen
// bench_main_window) or on an X server.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/registry/device_registry.h"
#include "skin/skin_surface.h"
#include "support/bench_support.h"
#include "update/update_check.h"
#include "update/update_server.h"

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

// A value of /proc/self/smaps_rollup in KiB (0 when absent).
long RollupKiB(const std::string& key) {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return 0;
}

// Voluntary context switches (waits that ended) of all threads of this process so far.
long ContextSwitches() {
    long total = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

// Shows every page of every device and the light-sync page, then the start page again.
void VisitEveryPage(vt::AppController& app) {
    vt::DeviceRegistry& registry = *app.Registry();
    for (int device = registry.DeviceCount() - 1; device >= 0; --device) {
        registry.SelectDevice(device, true, false);
        for (int page = 0; page <= registry.CurrentDevice()->PageCount(); ++page)
            app.Window().ShowPage(page);
        app.Window().ShowPage(0);
    }
}

// The main settings that point the online check at `server`, or at the default server when null.
void WriteMainSettings(const fs::path& folder, const vt::test::UpdateServer* server) {
    std::ofstream ini(folder / "Config_Main.ini", std::ios::trunc);
    if (server == nullptr) return;
    const vt::UpdateSettings settings = server->Settings();
    ini << "[Setting]\nUpdateServer=" << settings.server.toStdString()
        << "\nUpdatePublicKey=" << settings.publicKey.toStdString() << "\n";
    qputenv("VT_UPDATE_CA_FILE", settings.extraCaFile.toLocal8Bit());
}

// One case in this fresh process: "all" pages visited, the "start" page only (both with an update
// server on line), the start page with the "offline" default server, or a "bare" QWidget. Prints
// the figures on one line for the benchmark that started it.
int MeasureResident(const std::string& which) {
    const fs::path folder = Folder();
    std::unique_ptr<vt::test::UpdateServer> server;
    if (which == "all" || which == "start") {
        server = std::make_unique<vt::test::UpdateServer>();
        if (!server->Running()) return 1;
    }
    WriteMainSettings(folder, server.get());
    std::unique_ptr<vt::AppController> app;
    std::unique_ptr<QWidget> bare;
    if (which == "bare") {
        bare = std::make_unique<QWidget>();
        bare->resize(800, 600);
        bare->show();
        Pump(500);
        bare->hide();
    } else {
        app = StartWindow(folder, nullptr);
        Pump(500);
        if (which == "all") VisitEveryPage(*app);
        app->Window().hide();
    }
    // Idle as the program idles: in its event loop, which wakes only when something is due,
    // after the hidden pages have packed their bitmaps.
    Pump(2000);
    if (server && (app->OnlineCheck() == nullptr || app->OnlineCheck()->Busy() ||
                   app->OnlineCheck()->Failed()))
        return 1;  // the check has not ended well: an idle figure would mean nothing
    const long switches = ContextSwitches();
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const long wakeUps = ContextSwitches() - switches - 1;  // the quit timer's own
    double pages = SkinPages();
    std::printf("resident %ld %ld %ld %.0f %.0f %ld\n", ResidentKiB(), RollupKiB("Anonymous"),
                RollupKiB("Rss") - RollupKiB("Anonymous"),
                static_cast<double>(mallinfo2().uordblks) / 1024.0, pages, wakeUps);
    return 0;
}

void BM_ResidentAfterIdleHidden(benchmark::State& state, const char* which) {
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--resident=") + QString::fromLatin1(which)});
        if (!child.waitForFinished(60000)) {
            child.kill();
            state.SkipWithError("the measuring process did not finish");
            return;
        }
        std::istringstream line(child.readAllStandardOutput().toStdString());
        std::string word;
        double rss = 0, anon = 0, file = 0, heap = 0, pages = 0, wakeUps = 0;
        line >> word >> rss >> anon >> file >> heap >> pages >> wakeUps;
        if (word != "resident") {
            state.SkipWithError("no figures from the measuring process");
            return;
        }
        state.counters["rss_KiB"] = rss;
        state.counters["anon_KiB"] = anon;
        state.counters["file_KiB"] = file;
        state.counters["heap_KiB"] = heap;
        state.counters["pages"] = pages;
        state.counters["wakeups"] = wakeUps;
    }
}
BENCHMARK_CAPTURE(BM_ResidentAfterIdleHidden, all_pages, "all")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ResidentAfterIdleHidden, start_page, "start")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ResidentAfterIdleHidden, start_page_offline, "offline")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ResidentAfterIdleHidden, bare_widget, "bare")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string first = argc > 1 ? argv[1] : "";
    if (first.rfind("--resident=", 0) == 0) return MeasureResident(first.substr(11));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
