/*
 * Turns the name of a skin picture into a 24-bit image ready for the page. LoadSkinPictureAt tries
 * the double-size name first and falls back to the plain one, both through LoadSkinPicture, which
 * decodes plain bitmaps from a mapped file and leaves the rest to QImageReader. The functions here
 * keep no state between calls. A null image passes up through each step, so callers need only test
 * the result. Scroll arrows take one step more and read their key colour out of the loaded
 * picture.
 */
#include "skin/skin_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "skin/bmp24.h"
#include "skin/picture_name.h"
#include "skin/skin_pixels.h"

namespace vt::skin {

namespace {

// A maximum of 0 or less leaves the size alone; otherwise the smaller wins, so a small picture is
// never enlarged.
int Limited(int size, int maximum) {
    return maximum > 0 ? std::min(size, maximum) : size;
}

// 24-bit uncompressed bitmaps decode straight into the page format; null for any other.
QImage LoadBmp24(const QString& path, int maxWidth, int maxHeight) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // An empty file is not mapped. The mapping lasts only as long as the QFile, so decoding has to
    // finish inside this function.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (data == nullptr) return {};
    const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(size));
    Bmp24Info info;
    if (!ReadBmp24Info(bytes, info)) return {};
    QImage image(Limited(info.width, maxWidth), Limited(info.height, maxHeight),
                 QImage::Format_RGB888);
    if (image.isNull()) return {};
    DecodeBmp24(bytes, info, image.width(), image.height(), image.bits(),
                static_cast<std::size_t>(image.bytesPerLine()));
    // Bitmaps store blue first and Format_RGB888 wants red first, so the channels are exchanged in
    // place.
    image.rgbSwap();
    return image;
}

// A file that can't be opened counts as cut short, so the caller gives up on it as well.
bool BitmapCutShort(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray bytes = file.readAll();
    return BmpRowsCutShort({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())});
}

}  // namespace

QImage LoadSkinPicture(const QString& path, int maxWidth, int maxHeight) {
    const PictureDecoder decoder = PictureDecoderFor(path.toStdString());
    if (decoder == PictureDecoder::kNone) return {};
    const QString file = QString::fromStdString(PictureFile(path.toStdString()));
    // A different name from PictureFile means the PNG stands in for the bitmap; the bitmap path is
    // then skipped and the reader is told "png".
    const bool png = file != path;
    if (!QFileInfo(file).isFile()) return {};
    if (decoder == PictureDecoder::kBitmap && !png) {
        // Null here may only mean another kind of bitmap, such as one with a palette, so the
        // slower reader below still gets its turn once the file is known to be complete.
        QImage fast = LoadBmp24(path, maxWidth, maxHeight);
        if (!fast.isNull()) return fast;
        // A picture cut short is a broken skin, not one with black or random rows.
        if (BitmapCutShort(path)) return {};
    }
    QImageReader reader(file, png ? "png" : decoder == PictureDecoder::kJpeg ? "jpeg" : "bmp");
    // The format given above is the only one tried, so a file whose content doesn't match it fails
    // to load.
    reader.setAutoDetectImageFormat(false);
    if (decoder == PictureDecoder::kJpeg) reader.setQuality(0);  // the fastest decoding
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    // The pixel functions step three bytes per pixel, so no other format may leave here.
    if (image.format() != QImage::Format_RGB888) image.convertTo(QImage::Format_RGB888);
    const int w = Limited(image.width(), maxWidth);
    const int h = Limited(image.height(), maxHeight);
    if (w != image.width() || h != image.height()) image = image.copy(0, 0, w, h);
    return image;
}

QString DoubleSizeName(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (dot < 0 || dot < separator) return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QImage LoadSkinPictureAt(const QString& path, int scale, int maxWidth, int maxHeight) {
    if (scale != 2) return LoadSkinPicture(path, maxWidth, maxHeight);
    // A bitmap the user put in place of one of ours is not outdone by our double-size PNG.
    const QString twice = DoubleSizeName(path);
    // True when PictureFile answers with another name, that is, when a PNG stands in for the
    // bitmap. Both names must give the same answer before the double-size picture is used.
    const auto shipped = [](const QString& name) {
        return PictureFile(name.toStdString()) != name.toStdString();
    };
    QImage image;
    if (shipped(path) == shipped(twice))
        image = LoadSkinPicture(twice, maxWidth * 2, maxHeight * 2);
    // A page pixel covers two screen pixels each way, so an odd size can't be used and is treated
    // like a missing picture.
    if (image.isNull() || image.width() % 2 != 0 || image.height() % 2 != 0) {
        image = LoadSkinPicture(path, maxWidth, maxHeight);
        if (image.isNull()) return {};
        // Fast transformation repeats pixels without blending them, so key colours and hard edges
        // survive: 15 by 15 becomes 30 by 30 with only the colours it had.
        image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (image.format() != QImage::Format_RGB888) image.convertTo(QImage::Format_RGB888);
    }
    // Painters now take the picture at half its pixel size, while width() and height() still count
    // real pixels.
    image.setDevicePixelRatio(2);
    return image;
}

ArrowPicture LoadArrowPicture(const QString& skinsFolder, int index, int maxWidth, int maxHeight,
                              int scale) {
    // The order is tied to the index and to the switch below, so moving a name breaks both. The
    // index must be 0 to 7.
    static const char* const kNames[8] = {"scroll_arrow_up.bmp",    "scroll_arrow_up_dis.bmp",
                                          "scroll_arrow_down.bmp",  "scroll_arrow_down_dis.bmp",
                                          "scroll_arrow_left.bmp",  "scroll_arrow_left_dis.bmp",
                                          "scroll_arrow_right.bmp", "scroll_arrow_right_dis.bmp"};
    ArrowPicture arrow;
    arrow.picture = LoadSkinPictureAt(
        QString::fromStdString(JoinSkinPath(skinsFolder.toStdString(), kNames[index])), scale,
        maxWidth, maxHeight);
    const QImage& p = arrow.picture;
    if (p.isNull()) return arrow;
    const int w = p.width();
    const int h = p.height();
    // Halving drops the disabled bit, so both states of an arrow are sampled at the same place,
    // the middle of one edge. Index 5 gives 2, the left arrow, whose key colour is read at the
    // middle of the top edge.
    switch (index / 2) {
        case 0:
            arrow.keyColour = PixelColour(p, 0, h / 2);
            break;
        case 1:
            arrow.keyColour = PixelColour(p, w - 1, h / 2);
            break;
        case 2:
            arrow.keyColour = PixelColour(p, w / 2, 0);
            break;
        default:
            arrow.keyColour = PixelColour(p, w / 2, h - 1);
            break;
    }
    return arrow;
}

}  // namespace vt::skin
