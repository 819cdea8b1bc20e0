// skingen <skin sources folder> <built skins folder> <program folder>
// Draws every picture of the skins and writes the skin files the program reads.

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "macro_pictures.h"
#include "paint_kit.h"
#include "shared_pictures.h"
#include "skin_builder.h"

namespace fs = std::filesystem;
using namespace vt::skingen;

namespace {

// The build log shows only the generator's own errors, not the platform's notes about the
// offscreen session it runs in.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: skingen <skin sources> <built skins folder> <program folder>\n";
        return 2;
    }
    qInstallMessageHandler(QuietQtMessages);
    QGuiApplication app(argc, argv);
    const fs::path sources = argv[1], skinsDir = argv[2], binDir = argv[3];
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(sources, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ini")
            files.push_back(entry.path());
    }
    if (ec || files.empty()) {
        std::cerr << "skingen: no skin sources in " << sources.string() << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    Project project;
    for (const fs::path& file : files) {
        KeyboardLayout layout;
        if (ReadLayout(file, layout)) project.layouts[layout.suffix] = layout;
    }
    fs::create_directories(skinsDir, ec);
    bool ok = WriteIcons(binDir);
    // At the skins' own size, then (when every source went through) at twice the size.
    for (const int scale : {1, 2}) {
        if (!ok) break;
        SetDrawScale(scale);
        ok = WriteSkinsFolderPictures(skinsDir) && WriteMacroPictures(skinsDir);
        for (const fs::path& file : files) {
            const fs::path outDir = skinsDir / fs::relative(file.parent_path(), sources);
            ok = BuildSkin(file, outDir, project) && ok;
        }
    }
    return ok ? 0 : 1;
}
