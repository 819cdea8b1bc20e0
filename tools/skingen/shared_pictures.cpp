#include "shared_pictures.h"

#include <QImageWriter>
#include <QPainterPath>
#include <iostream>
#include <string>

#include "icons.h"
#include "paint_kit.h"
#include "palette.h"
#include "skin_builder.h"

namespace vt::skingen {
namespace {

namespace fs = std::filesystem;
using namespace colour;

// A thumb: a rounded knob with a notch, on the key colour. Pixels the knob covers only in part
// are blended with the track's background so that no key-coloured fringe remains.
QImage Thumb(bool vertical, bool enabled) {
    const QSize size = vertical ? QSize(20, 14) : QSize(14, 20);
    QImage cover = Canvas(size, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF knob = QRectF(0, 0, size.width(), size.height()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(enabled ? kAccent : kDim, 1.4));
        p.setBrush(VerticalGradient(knob,
                                    enabled ? QColor(0xEE, 0xF3, 0xF7) : QColor(0x4A, 0x52, 0x5C),
                                    enabled ? QColor(0xB8, 0xC2, 0xCC) : QColor(0x38, 0x3F, 0x48)));
        p.drawRoundedRect(knob, 4, 4);
        p.setPen(QPen(enabled ? kAccentDeep : QColor(0x2A, 0x30, 0x38), 1.6, Qt::SolidLine,
                      Qt::RoundCap));
        const QPointF c = knob.center();
        if (vertical)
            p.drawLine(c - QPointF(3.5, 0), c + QPointF(3.5, 0));
        else
            p.drawLine(c - QPointF(0, 3.5), c + QPointF(0, 3.5));
    }
    QImage out = Canvas(size, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QColor c = QColor::fromRgba(cover.pixel(x, y));
            // the edge pixels where the program reads the key colour stay see-through
            if (c.alpha() < 40 || x == 0 || y == 0 || x == out.width() - 1 ||
                y == out.height() - 1) {
                out.setPixel(x, y, kKeyColour.rgb());
                continue;
            }
            const double a = c.alphaF();
            // un-premultiplied colour over the track background
            out.setPixel(x, y, Mix(kCard, c, a).rgb());
        }
    }
    return out;
}

// One 18 x 18 cell of the scroll bar grid.
void ScrollCell(QPainter& p, const QRect& cell, int column, int row) {
    const bool vertical = column < 4;
    const int part = column % 4;  // 0 first arrow, 1 second arrow, 2 thumb, 3 track
    p.fillRect(cell, kField);
    if (part == 3) {
        const QRectF groove = vertical ? QRectF(cell.left() + 7, cell.top(), 4, cell.height())
                                       : QRectF(cell.left(), cell.top() + 7, cell.width(), 4);
        p.fillRect(groove, QColor(0x1A, 0x20, 0x28));
        return;
    }
    const QColor ink = row == 0 ? kMuted : row == 1 ? kAccent : kLight;
    if (part == 2) {
        const QRectF knob = vertical ? QRectF(cell.left() + 4, cell.top(), 10, cell.height())
                                     : QRectF(cell.left(), cell.top() + 4, cell.width(), 10);
        const QColor fill = row == 0 ? QColor(0x3A, 0x44, 0x51) : row == 1 ? kAccentMid : kAccent;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // the thumb is stretched between its 4-pixel ends: keep the rounding inside them
        p.drawRoundedRect(knob, 3.5, 3.5);
        p.restore();
        return;
    }
    if (row > 0) {
        QColor bg = kAccent;
        bg.setAlphaF(row == 1 ? 0.14 : 0.3);
        p.fillRect(cell.adjusted(1, 1, -1, -1), bg);
    }
    const char* name = vertical ? (part == 0 ? "up" : "down") : (part == 0 ? "left" : "right");
    const QRectF box = QRectF(cell).adjusted(3, 3, -3, -3);
    if (std::string(name) == "up") {
        p.save();
        p.translate(box.center());
        p.rotate(180);
        DrawIcon(p, "down", QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()),
                 ink);
        p.restore();
    } else {
        DrawIcon(p, name, box, ink);
    }
}

QImage ScrollBarPicture() {
    QImage image(144, 54, QImage::Format_RGB32);
    QPainter p(&image);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column)
            ScrollCell(p, QRect(column * 18, row * 18, 18, 18), column, row);
    }
    return image;
}

// Drawn on a 48-unit grid and scaled to `size` pixels.
QImage AppIcon(bool plugged, int size = 48) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    const QRectF tile(2, 2, 44, 44);
    p.setPen(QPen(plugged ? kAccent : kDim, 2));
    p.setBrush(VerticalGradient(tile, QColor(0x1C, 0x22, 0x2B), QColor(0x0D, 0x10, 0x15)));
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 10, 10);
    QPainterPath mark;
    mark.moveTo(11, 14);
    mark.lineTo(18, 14);
    mark.lineTo(24, 27);
    mark.lineTo(30, 14);
    mark.lineTo(37, 14);
    mark.lineTo(24, 37);
    mark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(plugged ? kAccent : QColor(0x6A, 0x74, 0x82));
    p.drawPath(mark);
    if (!plugged) {
        p.setPen(QPen(kDanger, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 38), QPointF(38, 10));
    }
    return image;
}

}  // namespace

bool WriteSkinsFolderPictures(const fs::path& skinsDir) {
    struct Arrow {
        const char* name;
        bool vertical;
    };
    // up and down pictures are the thumbs of horizontal bars, left and right those of vertical bars
    const Arrow arrows[4] = {{"up", false}, {"down", false}, {"left", true}, {"right", true}};
    for (const Arrow& a : arrows) {
        const std::string base = std::string("scroll_arrow_") + a.name;
        if (!SavePicture(Thumb(a.vertical, true), skinsDir / (base + ".bmp"))) return false;
        if (!SavePicture(Thumb(a.vertical, false), skinsDir / (base + "_dis.bmp"))) return false;
    }
    // The list scroll bars draw their cells at the skins' own size.
    return DrawScale() != 1 || SavePicture(ScrollBarPicture(), skinsDir / "ScrollBar.bmp");
}

bool WriteIcons(const fs::path& binDir) {
    for (const bool plugged : {true, false}) {
        const fs::path path = binDir / (plugged ? "Icon.ico" : "IconUnplug.ico");
        QImageWriter writer(QString::fromStdString(path.string()), "ico");
        if (!writer.write(AppIcon(plugged))) {
            std::cerr << "skingen: cannot write " << path.string() << "\n";
            return false;
        }
    }
    // The desktop's icon theme takes PNG pictures, one folder per size.
    for (const int size : {48, 128, 256}) {
        const std::string box = std::to_string(size) + "x" + std::to_string(size);
        const fs::path folder = binDir / "hicolor" / box / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path path = folder / "varkoss-tallyhall.png";
        if (!AppIcon(true, size).save(QString::fromStdString(path.string()), "PNG")) {
            std::cerr << "skingen: cannot write " << path.string() << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace vt::skingen
