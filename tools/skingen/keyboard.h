#pragma once
// The keyboard drawing: the 119 key elements of a layout skin, in ANSI or ISO geometry, with
// each national layout's legends; drawn at any size for the layout skins, the key and
// sensitivity pictures of the button and sensitivity pages and the device pictures.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "element_line.h"
#include "paint_kit.h"

namespace vt::skingen {

struct KeyboardLayout {
    std::string suffix;                      // US, UK, FRA, GER, ITA, SPA, US1
    bool iso = false;                        // L-shaped Enter, short left Shift, two extra keys
    std::map<std::string, QString> legends;  // by element name; "top bottom [altgr]"
};

// How the keys are lit in a drawing.
enum class KeyLighting {
    Plain,        // dark caps, light legends: the layout skins (the program tints them)
    MacroKeys,    // the five macro keys picked out: the button page's picture
    Sensitivity,  // a cyan wash across the keys: the sensitivity page's picture
    Rgb,          // a rainbow across the keys, no legends: the device pictures
};

// The size of the whole keyboard body for a key pitch of `unit` pixels.
QSize KeyboardSize(double unit);
// The unit that makes the keyboard fit into `box`.
double KeyboardUnitFor(const QSize& box);

// Element lines for a layout skin whose keyboard body sits at `body`: the 119 keys in index
// order, KEY_ENTER_EXT on ISO layouts, then the four state LEDs. Keys the layout has no cap for
// lie outside the sheet (`sheetWidth` and beyond) so that lookups by name still find them.
std::vector<ElementLine> KeyboardElementLines(const KeyboardLayout& layout, const QRect& body,
                                              int sheetWidth);

// Draws the keyboard body at `body` in one state (every key takes the state's look).
void DrawKeyboard(QPainter& p, const KeyboardLayout& layout, const QRect& body,
                  KeyLighting lighting, State state);
// Black where the program may tint a key or LED (the rim of light around each cap, the legends
// and the LED lenses), white elsewhere.
void DrawKeyboardColourMask(QPainter& p, const KeyboardLayout& layout, const QRect& body);

}  // namespace vt::skingen
