#pragma once
// Placing real controls (edits, list boxes, colour panels) over the elements of a skin page:
// the element's rectangle, font size and style, text and background colours.

#include <QRect>
#include <QString>
#include <string_view>

#include "skin/skin_page.h"

class QWidget;

namespace vt::controls {

// Bounds, font colour and background (for edits and lists), shown and raised; focused when asked.
// Colours are 0x00BBGGRR; skin::kNoColour keeps the control's own.
void PlaceControl(const QRect& rect, QWidget* control, bool focus, skin::Colour textColour,
                  skin::Colour backColour);

// Places `control` over the element; false (and the control hidden) when the page or the
// element is missing. kNoColour takes the element's text or background colour. Edits get their
// text centred vertically. `fontFamily` is the main window's font.
bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                           bool focus, skin::Colour textColour, skin::Colour backColour,
                           const QString& fontFamily);

// As PlaceControlOnElement, with the page pixel at the element's top-left corner plus (x, y) as
// background.
bool PlaceControlOnElementSkinColour(skin::SkinPage* page, std::string_view element,
                                     QWidget* control, int x, int y, bool focus,
                                     const QString& fontFamily);

}  // namespace vt::controls
