// Building a page of 130 elements from a 1000 x 700 skin, and the work of one hover change
// (redraw the element that lost the pointer and the one that got it, present the page).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <sstream>

#include "platform/atomic_file.h"
#include "skin/skin_page.h"
#include "support/bench_support.h"
#include "support/temp_dir.h"

namespace {

// The grid must fit the sheet and hold the element names used below. With 75 x 68 steps and 70 x
// 60 elements the last one ends at x 980 and y 682, inside 1000 x 700.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumns = 13;
constexpr int kRows = 10;

// Writes four state sheets and the ini that refers to them by name into the folder, and returns
// its path. The folder has to outlive the pages built from it.
QString WriteSkin(const vt::test::TempDir& dir) {
    const std::pair<const char*, QColor> sheets[] = {{"normal.bmp", QColor(30, 32, 36)},
                                                     {"over.bmp", QColor(47, 224, 238)},
                                                     {"down.bmp", QColor(20, 120, 130)},
                                                     {"disable.bmp", QColor(80, 80, 80)}};
    for (const auto& [file, colour] : sheets) {
        QImage sheet(kWidth, kHeight, QImage::Format_RGB888);
        sheet.fill(colour);
        QPainter p(&sheet);
        // Slanted lines keep the sheets from being one flat colour.
        for (int i = 0; i < kWidth; i += 25) p.drawLine(i, 0, kWidth - i, kHeight);
        p.end();
        sheet.save(QString::fromStdString((dir / file).string()), "BMP");
    }
    std::ostringstream ini;
    ini << "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\nDisable=disable.bmp\n"
        << "[BUTTONPOS]\n";
    // Row 1, column 1 becomes "e1_1=Key 14,,85,78,70,60"; elements whose row and column add up to
    // a multiple of 4 get a further ",6".
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            ini << "e" << r << '_' << c << "=Key " << r * kColumns + c << ",," << 10 + c * 75 << ','
                << 10 + r * 68 << ",70,60" << ((r + c) % 4 == 0 ? ",6" : "") << '\n';
    vt::WriteFileAtomic(dir / "skin.ini", ini.str());
    return QString::fromStdString(dir.path().string());
}

struct Fixture {
    // The folder's initialiser writes into dir, so dir must stay declared before folder.
    Fixture() : folder(WriteSkin(dir)) {}
    vt::test::TempDir dir;
    QString folder;
};

// The skin is written on the first call and shared by all later ones.
Fixture& Skin() {
    static Fixture fixture;
    return fixture;
}

void BM_BuildPage(benchmark::State& state) {
    QWidget parent;
    for (auto _ : state) {
        // The page dies at the end of each pass, so its destruction is timed too.
        auto page = vt::skin::CreateSkinPage(Skin().folder, "skin.ini", &parent, nullptr, 0, 0);
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond);

void BM_HoverRedrawAndPresent(benchmark::State& state) {
    QWidget parent;
    auto page = vt::skin::CreateSkinPage(Skin().folder, "skin.ini", &parent, nullptr, 0, 0);
    for (const auto& e : page->Elements())
        page->SetElementCaption(e.get(), QString::fromStdString(e->name), 0, 9, 0xFFFFFF,
                                vt::skin::kBold, false, false, false);
    bool left = false;
    for (auto _ : state) {
        // Alternate between two neighbours: each step unhovers one element and hovers another.
        left = !left;
        // At y 40, x 45 lies in "Key 0" (10 to 80) and x 120 in "Key 1" (85 to 155).
        page->PointerEvent(left ? 45 : 120, 40, false, true);
    }
}
BENCHMARK(BM_HoverRedrawAndPresent)->Unit(benchmark::kMicrosecond);

void BM_RedrawOneElementAndPresent(benchmark::State& state) {
    QWidget parent;
    auto page = vt::skin::CreateSkinPage(Skin().folder, "skin.ini", &parent, nullptr, 0, 0);
    // The lookup is not checked: the grid must keep at least 15 elements.
    vt::skin::SkinButton* e = page->FindElement("Key 14");
    page->SetElementCaption(e, "Key 14", 0, 9, 0xFFFFFF, vt::skin::kBold, false, false, false);
    for (auto _ : state) {
        // Flipping the flag directly leaves the pointer handling out of the measurement.
        e->main.over = !e->main.over;
        page->RedrawElement(e);
        page->Present();
    }
}
BENCHMARK(BM_RedrawOneElementAndPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
