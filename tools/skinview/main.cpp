// skinview [--skins DIR] [--screenshot OUT.png] [--names] [--kind NAME=KIND]... [--hover NAME]
//          [--press NAME] [--check NAME]... [--disable NAME]... [--hide NAME]... SKIN.ini
//
// Opens a skin file as a window. The skins folder (where the scroll-arrow pictures live) is the
// skin file's folder unless --skins names another; the file is then taken relative to it. With
// --screenshot the page is built, the options are applied, its picture is saved and the program
// ends without showing a window.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "skin_viewer.h"

using vt::skin::SkinButton;
using vt::skin::SkinPage;
using vt::skin::SkinViewer;

namespace {

// Applies the options in a fixed order, whatever their order on the command line: names, kinds,
// states, a redraw, then the pointer. A problem found here is reported and remembered, but the
// remaining options are still applied.
bool ApplyOptions(SkinPage& page, const QCommandLineParser& args) {
    bool ok = true;
    // Clears ok through the captured reference and returns null, so callers only have to skip the
    // element.
    const auto find = [&](const QString& name) -> SkinButton* {
        SkinButton* e = page.FindElement(name.toStdString());
        if (e == nullptr) {
            std::fprintf(stderr, "skinview: no element named \"%s\"\n", qPrintable(name));
            ok = false;
        }
        return e;
    };
    if (args.isSet("names")) SkinViewer::ShowNames(page);
    for (const QString& option : args.values("kind")) {
        // Splits at the last equals sign, so an element name may contain one: "a=b=check" means
        // the element "a=b" and the kind "check".
        const QString name = option.section('=', 0, -2);
        const QString kind = option.section('=', -1);
        // The kind is not tried for an unknown element, so only one message is printed.
        if (find(name) != nullptr && !SkinViewer::ApplyKind(page, name.toStdString(), kind)) {
            std::fprintf(stderr, "skinview: unknown kind \"%s\"\n", qPrintable(kind));
            ok = false;
        }
    }
    for (const QString& name : args.values("check"))
        page.SetElementChecked(name.toStdString(), true);
    for (const QString& name : args.values("disable"))
        page.SetElementEnabled(name.toStdString(), false);
    for (const QString& name : args.values("hide"))
        page.SetElementVisible(name.toStdString(), false);
    page.RedrawByName({});
    // Hover comes before press, so with both given the pointer ends on the pressed element.
    for (const char* option : {"hover", "press"}) {
        if (!args.isSet(option)) continue;
        if (const SkinButton* e = find(args.value(option))) {
            const int x = e->main.rect.CentreX();
            const int y = e->main.rect.CentreY();
            // A press first sends the event of a plain hover, then one at the same point with the
            // third argument true. No further event follows, so a screenshot is taken in that
            // state.
            page.PointerEvent(x, y, false, true);
            if (option[0] == 'p') page.PointerEvent(x, y, true, true);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription("Shows a skin file as a window.");
    args.addHelpOption();
    args.addOptions({
        {"skins", "Skins folder (default: the skin file's folder).", "dir"},
        {"screenshot", "Save the page as a picture and exit.", "file"},
        {"names", "Write every element's name into it."},
        {"kind",
         "Give an element a kind: check, radio, swatch, rainbow, tint, spin, track, "
         "vtrack, level.",
         "name=kind"},
        {"hover", "Put the pointer over an element.", "name"},
        {"press", "Press an element.", "name"},
        {"check", "Check an element.", "name"},
        {"disable", "Disable an element.", "name"},
        {"hide", "Hide an element.", "name"},
    });
    args.addPositionalArgument("skin", "The skin file (ini).");
    args.process(app);
    // showHelp ends the program with code 2 and does not return, so exactly one argument exists
    // below.
    if (args.positionalArguments().size() != 1) args.showHelp(2);

    const QFileInfo file(args.positionalArguments().front());
    const QString skins = args.isSet("skins") ? QFileInfo(args.value("skins")).absoluteFilePath()
                                              : file.absolutePath();
    // With the skins folder /s, the file /s/pages/a.ini becomes pages/a.ini; without --skins it is
    // just the file's name.
    const QString name = QDir(skins).relativeFilePath(file.absoluteFilePath());

    SkinViewer viewer;
    if (!viewer.Open(skins, name)) {
        std::fprintf(stderr, "skinview: cannot build a page from %s\n",
                     qPrintable(file.filePath()));
        return 1;
    }
    // The page is used only after Open has succeeded.
    const bool ok = ApplyOptions(*viewer.Page(), args);
    if (args.isSet("screenshot")) {
        if (!viewer.Page()->PageBitmap().save(args.value("screenshot"))) {
            std::fprintf(stderr, "skinview: cannot write %s\n",
                         qPrintable(args.value("screenshot")));
            return 1;
        }
        // The picture is saved even when an option failed, and only the exit code tells.
        return ok ? 0 : 1;
    }
    // In window mode a failed option does not stop the window from opening.
    viewer.show();
    return app.exec();
}
