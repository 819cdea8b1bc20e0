/*
 * Paints the small pictures of the macro manager in memory and saves them to the skins folder.
 * WriteMacroPictures builds the whole table through EventIcon and EditFrame before the first file
 * is saved. The canvases take the draw scale current at that moment, so it must be set before the
 * call.
 */
#include "macro_pictures.h"

#include <QPainter>
#include <string>

#include "icons.h"
#include "paint_kit.h"
#include "palette.h"
#include "skin_builder.h"

namespace vt::skingen {
namespace {

namespace fs = std::filesystem;
using namespace colour;

// Event list icons: 16 x 16 on the list's well, as the rows are drawn over it.
QImage EventIcon(const std::string& icon, const QColor& ink) {
    // This format stores no transparency, so the well's colour has to be part of the picture
    // itself.
    QImage image = Canvas(QSize(16, 16), QImage::Format_RGB32);
    image.fill(kField);
    QPainter p(&image);
    DrawIcon(p, icon, QRectF(0, 0, 16, 16), ink);
    return image;
}

// A recessed frame with the accent's thin underline, the look of the other numeric edits.
QImage EditFrame(int width) {
    QImage image = Canvas(QSize(width, kMacroEditFrameHeight), QImage::Format_RGB32);
    image.fill(kPage);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the picture: at width 48 the box runs
    // from 0.5 to 47.5.
    const QRectF box(0.5, 0.5, width - 1, kMacroEditFrameHeight - 1);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kField);
    p.drawRoundedRect(box, 5, 5);
    p.setPen(QPen(kAccentMid, 1.5));
    p.drawLine(QPointF(6, kMacroEditFrameHeight - 2.5),
               QPointF(width - 6, kMacroEditFrameHeight - 2.5));
    return image;
}

}  // namespace

bool WriteMacroPictures(const fs::path& skinsDir) {
    const struct {
        const char* file;
        QImage image;
    } pictures[] = {
        {"Macro_DeviceKeyboard.bmp", EventIcon("keycap", kMuted)},
        {"Macro_DeviceMouse.bmp", EventIcon("mouse", kMuted)},
        {"Macro_DeviceDelay.bmp", EventIcon("clock", kMuted)},
        {"Macro_ActionDown.bmp", EventIcon("down", kAccent)},
        {"Macro_ActionUp.bmp", EventIcon("up", QColor(0xF5, 0xB7, 0x4A))},
        {"Macro_ActionDelay.bmp", EventIcon("clock", kLight)},
        {"Macro_RepeatEdit.bmp", EditFrame(kMacroRepeatFrameWidth)},
        {"Macro_DelayEdit.bmp", EditFrame(kMacroEditFrameWidth)},
    };
    // The first failed save ends the run; pictures saved before it stay on disk.
    for (const auto& picture : pictures)
        if (!SavePicture(picture.image, skinsDir / picture.file)) return false;
    return true;
}

}  // namespace vt::skingen
