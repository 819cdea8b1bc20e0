/*
 * Writes a fixture skin into a temporary folder, opens it as a page on a parent that is not shown,
 * and turns handler calls into a list of names. Tests send pointer input at page coordinates and
 * then compare pixels or the recorded names.
 */
#pragma once
// A page built on a parent widget from the fixture skin, recording every handler call.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_page.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace vt::skin::test {

// Left, top, width and height follow the second comma; a fifth number is the slant, and four more
// give the text rectangle, so Swatch spans x 150..189 but its text only 155..174.
inline const char* const kFixtureLines =
    "Btn,,10,10,40,20\n"
    "Slant,,60,10,40,20,10\n"
    "Once,ONCE,110,10,40,20\n"
    "Check,,10,40,20,20\n"
    "Radio1,,40,40,20,20\n"
    "Radio2,,70,40,20,20\n"
    "Spin,,100,40,40,20\n"
    "Track,,10,70,110,10\n"
    "Level,,130,70,50,10\n"
    "Swatch,,150,40,40,20,155,45,20,10\n"
    "Tint,,130,85,20,10\n";

class PageFixture {
  public:
    using Prepare = std::function<void(const std::filesystem::path&)>;
    explicit PageFixture(const std::string& extraScreen = {}, const Prepare& prepare = {},
                         const std::string& lines = kFixtureLines) {
        EnsureApplication();
        WriteFixtureSkin(dir.path(), lines, 200, 100, 10, extraScreen);
        // Runs after the skin is written and before the page loads it, so a test can add or
        // replace files.
        if (prepare) prepare(dir.path());
        parent = std::make_unique<QWidget>();
        parent->resize(200, 100);
        page = CreateSkinPage(
            QString::fromStdString(dir.path().string()), "skin.ini", parent.get(),
            [this](SkinPage*, SkinButton* e) {
                reports.push_back(e != nullptr ? e->name : std::string("<band>"));
                if (onReport) onReport(e);
            },
            0, 0);
    }
    // The page goes first because its handler uses reports and onReport, which are declared later
    // and would otherwise be destroyed before it.
    ~PageFixture() { page.reset(); }

    QColor At(int x, int y) const { return page->PageBitmap().pixelColor(x, y); }
    QColor Shown(int x, int y) const { return page->Surface()->Picture().pixelColor(x, y); }
    // A click as X delivers it: a press and a release, and no move between two clicks at
    // one spot.
    void Click(int x, int y) {
        page->PointerPress(x, y, true);
        page->PointerEvent(x, y, false, true);
    }

    vt::test::TempDir dir;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<SkinPage> page;
    std::vector<std::string> reports;
    std::function<void(SkinButton*)> onReport;
};

// Red goes into the low byte: QColor(1, 2, 3) becomes 0x030201.
inline Colour ToColour(const QColor& c) {
    return static_cast<Colour>(c.red()) | (static_cast<Colour>(c.green()) << 8) |
           (static_cast<Colour>(c.blue()) << 16);
}

}  // namespace vt::skin::test
