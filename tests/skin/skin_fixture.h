#pragma once
// A small skin written to disk for the page tests: five sheets of one flat colour each (so a
// pixel tells which sheet shows), scroll-arrow pictures with a key colour, and the ini text the
// test gives. The widget tests take their QApplication from support/qt_app.h.

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "support/qt_app.h"

namespace vt::skin::test {

inline const QColor kNormal(40, 40, 40);
inline const QColor kOver(0, 200, 0);
inline const QColor kDown(0, 0, 200);
inline const QColor kDisable(128, 128, 128);
inline const QColor kHide(200, 0, 200);
inline const QColor kArrow(250, 250, 0);
inline const QColor kArrowKey(255, 0, 0);

using vt::test::EnsureApplication;

QImage FlatImage(int width, int height, const QColor& colour);
void SavePicture(const QImage& image, const std::filesystem::path& path,
                 const char* format = "BMP");

// Writes skin.ini with `buttonpos` lines as its BUTTONPOS section (one "keyN=line" per line)
// and the sheets normal.bmp .. hide.bmp of width x height, plus arrows of arrowSize pixels.
void WriteFixtureSkin(const std::filesystem::path& folder, const std::string& buttonpos,
                      int width = 200, int height = 100, int arrowSize = 10,
                      const std::string& extraScreen = {});

QColor PixelAt(const QImage& image, int x, int y);

}  // namespace vt::skin::test
