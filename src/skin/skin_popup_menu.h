#pragma once
// The skin's look for popup menus: the colours every popup of the program is drawn in, turned
// into a style sheet for Qt's menus. A menu's default item is drawn bold.

#include <QString>

#include "skin/skin_button.h"

namespace vt::skin {

// Colours 0x00BBGGRR; the highlight is blended over the item background at highlightOpacity
// percent (0: no highlight, only the highlighted text colour).
struct PopupMenuColours {
    Colour frame = 0xEEE02F;
    Colour background = 0x323232;
    Colour text = 0xC0C0C0;
    Colour disabledText = 0x808080;
    Colour highlightedText = 0xEEE02F;
    Colour highlightFrame = 0xEEE02F;
    Colour highlightFill = 0x646464;
    int highlightOpacity = 50;
};

QString PopupMenuStyleSheet(const PopupMenuColours& colours);

}  // namespace vt::skin
