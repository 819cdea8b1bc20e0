/*
 * The channels are taken apart and put together by the helpers of platform/colour.h, so no
 * function here depends on the byte order itself.
 */
#pragma once
// Colours (0x00BBGGRR, platform/colour.h) to Qt's colour types and back.

#include <QColor>

#include "platform/colour.h"

namespace vt::skin {

inline QColor ToQColor(Colour c, int alpha = 255) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c), alpha);
}
inline QRgb ToQRgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
inline Colour FromQRgb(QRgb rgb) {
    return MakeColour(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                      static_cast<std::uint8_t>(qBlue(rgb)));
}
// Alpha is dropped, as a Colour has no place for it.
inline Colour FromQColor(const QColor& c) {
    return FromQRgb(c.rgb());
}

}  // namespace vt::skin
