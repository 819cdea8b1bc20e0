/*
 * Paints flat pictures in memory, saves them to the folder and writes skin.ini after them, so the
 * ini never names a picture that is still to come. The folder must exist beforehand, because
 * QImage::save does not create it.
 */
#include "skin_fixture.h"

#include <sstream>

#include "platform/atomic_file.h"

namespace vt::skin::test {

QImage FlatImage(int width, int height, const QColor& colour) {
    // This format has no alpha channel. A new QImage holds undefined pixels until it is filled.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

void SavePicture(const QImage& image, const std::filesystem::path& path, const char* format) {
    image.save(QString::fromStdString(path.string()), format);
}

void WriteFixtureSkin(const std::filesystem::path& folder, const std::string& buttonpos, int width,
                      int height, int arrowSize, const std::string& extraScreen) {
    const std::pair<const char*, QColor> sheets[] = {{"normal.bmp", kNormal},
                                                     {"over.bmp", kOver},
                                                     {"down.bmp", kDown},
                                                     {"disable.bmp", kDisable},
                                                     {"hide.bmp", kHide}};
    for (const auto& [file, colour] : sheets)
        SavePicture(FlatImage(width, height, colour), folder / file);
    // Each arrow: its own colour with a key-coloured border, so the key pixel of every
    // direction's rule lies on the border.
    QImage arrow = FlatImage(arrowSize, arrowSize, kArrowKey);
    // Leaves a border of one pixel: size 10 colours 1 to 8 in both directions.
    for (int y = 1; y < arrowSize - 1; ++y)
        for (int x = 1; x < arrowSize - 1; ++x) arrow.setPixelColor(x, y, kArrow);
    // All eight files hold the same picture, so pixels cannot tell directions apart.
    for (const char* dir : {"up", "down", "left", "right"}) {
        SavePicture(arrow, folder / (std::string("scroll_arrow_") + dir + ".bmp"));
        SavePicture(arrow, folder / (std::string("scroll_arrow_") + dir + "_dis.bmp"));
    }
    std::ostringstream ini;
    // The extra text comes before the BUTTONPOS header, so its keys belong to SCREEN.
    ini << "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\nDisable=disable.bmp\n"
        << "Hide=hide.bmp\n"
        << extraScreen << "\n[BUTTONPOS]\n";
    std::istringstream lines(buttonpos);
    std::string line;
    // Empty lines are skipped but still counted, so keys stay unique with gaps, such as key0 and
    // key2.
    for (int i = 0; std::getline(lines, line); ++i)
        if (!line.empty()) ini << "key" << i << '=' << line << '\n';
    WriteFileAtomic(folder / "skin.ini", ini.str());
}

QColor PixelAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace vt::skin::test
