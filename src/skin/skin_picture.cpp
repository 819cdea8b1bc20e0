#include "skin/skin_picture.h"

#include <QFileInfo>
#include <QImageReader>

#include "skin/picture_name.h"
#include "skin/skin_pixels.h"

namespace vt::skin {

QImage LoadSkinPicture(const QString& path, int maxWidth, int maxHeight) {
    const PictureDecoder decoder = PictureDecoderFor(path.toStdString());
    if (decoder == PictureDecoder::kNone || !QFileInfo(path).isFile()) return {};
    QImageReader reader(path, decoder == PictureDecoder::kJpeg ? "jpeg" : "bmp");
    reader.setAutoDetectImageFormat(false);
    if (decoder == PictureDecoder::kJpeg) reader.setQuality(0);  // the fastest decoding
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    if (image.format() != QImage::Format_RGB888) image.convertTo(QImage::Format_RGB888);
    const int w = maxWidth > 0 ? std::min(image.width(), maxWidth) : image.width();
    const int h = maxHeight > 0 ? std::min(image.height(), maxHeight) : image.height();
    if (w != image.width() || h != image.height()) image = image.copy(0, 0, w, h);
    return image;
}

ArrowPicture LoadArrowPicture(const QString& skinsFolder, int index, int maxWidth, int maxHeight) {
    static const char* const kNames[8] = {"scroll_arrow_up.bmp",    "scroll_arrow_up_dis.bmp",
                                          "scroll_arrow_down.bmp",  "scroll_arrow_down_dis.bmp",
                                          "scroll_arrow_left.bmp",  "scroll_arrow_left_dis.bmp",
                                          "scroll_arrow_right.bmp", "scroll_arrow_right_dis.bmp"};
    ArrowPicture arrow;
    arrow.picture = LoadSkinPicture(
        QString::fromStdString(JoinSkinPath(skinsFolder.toStdString(), kNames[index])), maxWidth,
        maxHeight);
    const QImage& p = arrow.picture;
    if (p.isNull()) return arrow;
    const int w = p.width();
    const int h = p.height();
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
