// Memory held by the built skins: every skin file of the generated skins folder (main window,
// light sync, message boxes, the keyboard's pages and its seven layout skins, the mouse pad's
// page) built as a page on a hidden window, each element drawn once as the program does when it
// puts its texts on them. Reports the heap and resident growth over the pages and the time to
// build them. Run offscreen: QT_QPA_PLATFORM=offscreen bench_skin_memory

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QWidget>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_page.h"
#include "support/bench_support.h"

namespace {

using vt::bench::ResidentKiB;

double HeapKiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

// Every skin file, relative to the skins folder ("HVK205/skin_keyboard.ini").
QStringList SkinFiles() {
    const QDir folder(QStringLiteral(VT_SKINS_FOLDER));
    QStringList files;
    QDirIterator it(folder.path(), {QStringLiteral("*.ini")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << folder.relativeFilePath(it.next());
    files.sort();
    return files;
}

std::vector<std::unique_ptr<vt::skin::SkinPage>> BuildAll(QWidget* parent) {
    std::vector<std::unique_ptr<vt::skin::SkinPage>> pages;
    for (const QString& file : SkinFiles()) {
        auto page =
            vt::skin::CreateSkinPage(QStringLiteral(VT_SKINS_FOLDER), file, parent, nullptr, 0, 0);
        if (!page) continue;
        page->RedrawByName("");
        pages.push_back(std::move(page));
    }
    return pages;
}

void BM_AllSkinPages(benchmark::State& state) {
    QWidget parent;
    for (auto _ : state) {
        malloc_trim(0);
        const double heapBefore = HeapKiB();
        const long rssBefore = ResidentKiB();
        auto pages = BuildAll(&parent);
        state.PauseTiming();
        state.counters["pages"] = static_cast<double>(pages.size());
        state.counters["heap_KiB"] = HeapKiB() - heapBefore;
        state.counters["rss_KiB"] = static_cast<double>(ResidentKiB() - rssBefore);
        pages.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllSkinPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
