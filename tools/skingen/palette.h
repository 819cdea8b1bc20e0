#pragma once
// The colours and fonts of the dark theme shared by every skin.

#include <QColor>
#include <QFont>

namespace vt::skingen {

namespace colour {
inline const QColor kWindow{0x0D, 0x10, 0x15};      // outer window body
inline const QColor kPage{0x12, 0x16, 0x1C};        // page area, flat (edits sit on it)
inline const QColor kCard{0x18, 0x1D, 0x25};        // raised panels
inline const QColor kCardEdge{0x26, 0x2E, 0x39};    // panel outline
inline const QColor kRaised{0x22, 0x29, 0x33};      // button face, top
inline const QColor kRaisedLow{0x1A, 0x20, 0x28};   // button face, bottom
inline const QColor kEdge{0x35, 0x3F, 0x4C};        // button outline
inline const QColor kField{0x0A, 0x0D, 0x11};       // edit and list wells, flat
inline const QColor kMuted{0x8A, 0x95, 0xA5};       // icons at rest
inline const QColor kDim{0x3A, 0x42, 0x4D};         // disabled strokes
inline const QColor kDimFace{0x15, 0x19, 0x1F};     // disabled faces
inline const QColor kLight{0xE6, 0xEC, 0xF2};       // near-white strokes (never pure white)
inline const QColor kAccent{0x2F, 0xE0, 0xEE};      // hover, captions, checked marks
inline const QColor kAccentDeep{0x0C, 0x4E, 0x56};  // pressed and checked faces
inline const QColor kAccentMid{0x13, 0x7C, 0x87};   // pressed face highlight
inline const QColor kDanger{0xFF, 0x4D, 0x6A};      // close hover, update badge
inline const QColor kKeyColour{0xFF, 0x00, 0xFF};   // transparent pixels of thumb pictures
inline const QColor kMaskCut{0xFF, 0xFF, 0xFF};     // window-mask pixels cut out of the window
inline const QColor kMaskKeep{0x00, 0x00, 0x00};    // window-mask pixels that stay
}  // namespace colour

// A bold sans-serif face at a pixel size; legends and drawn numbers use it.
inline QFont BoldFont(double pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace vt::skingen
