/*
 * Turns a mask picture into a window region by scanning its rows for pixels that differ from a key
 * colour. The bitmap's header is read first, because its depth decides whether the picture is
 * accepted and how colours are compared; Qt then decodes the pixels to 32 bits.
 */
#include "skin/skin_window_shape.h"

#include <QFile>
#include <QImageReader>
#include <vector>

#include "skin/picture_name.h"
#include "skin/skin_colour.h"

namespace vt::skin {

namespace {

// Bits per pixel from a bitmap file's header, 0 when it is not one.
int BitmapDepth(const QString& path) {
    if (path.isEmpty()) return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = file.read(30);
    // 26 bytes just reach the depth field of the short header (24 and 25); the longer header has
    // it at 28 and needs 30.
    if (head.size() < 26 || !head.startsWith("BM")) return 0;
    const auto u16 = [&](int at) {
        return static_cast<int>(static_cast<uchar>(head[at])) |
               (static_cast<int>(static_cast<uchar>(head[at + 1])) << 8);
    };
    if (u16(14) == 12) return u16(24);  // the old core header
    return head.size() >= 30 ? u16(28) : 0;
}

// Keeps the top 5, 6 and 5 bits, so colours differing only in the dropped low bits are equal: red
// 248 and 255 both give 31.
QRgb To565(QRgb c) {
    return ((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3);
}

}  // namespace

std::optional<QRegion> WindowMaskRegion(const QString& path, Colour keyColour) {
    const QString file = QString::fromStdString(PictureFile(path.toStdString()));
    // A name changed by PictureFile means that the PNG stands in for the bitmap; it has no bitmap
    // header to read and counts as 24-bit.
    const bool png = !path.isEmpty() && file != path;
    const int depth = png ? 24 : BitmapDepth(path);
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
    QImageReader reader(file, png ? "png" : "bmp");
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    image.convertTo(QImage::Format_RGB32);
    const QRgb key = ToQRgb(keyColour);
    const bool compare565 = depth == 16;
    // The mask drops the alpha byte, which must not take part in the comparison.
    const QRgb keyValue = compare565 ? To565(key) : (key & 0xFFFFFF);
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            const auto isKey = [&](int at) {
                return (compare565 ? To565(row[at]) : (row[at] & 0xFFFFFF)) == keyValue;
            };
            while (x < image.width() && isKey(x)) ++x;
            const int start = x;
            while (x < image.width() && !isKey(x)) ++x;
            // In a row of key, key, other, other, key, the run starts at 2 and is 2 wide. A row
            // that ends in key pixels adds no empty run.
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // setRects needs rectangles sorted by row, then by x, without overlap, which is the order of
    // the scan.
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

}  // namespace vt::skin
