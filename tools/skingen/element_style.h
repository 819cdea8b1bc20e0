#pragma once
// How an element looks: the value of its line in a skin source's STYLE section,
// "kind[:variant][,option=value]...". Kinds and their options:
//   none, label          nothing drawn: the background shows (labels get their text at run time)
//   button[:primary|danger]  icon=NAME iconleft=1 legend=TEXT size=PIXELS tag=TEXT radius=R;
//                        also toggles that look like buttons (Down is the checked look)
//   tab                  a page tab; slanted when the element line gives slants
//   icon:NAME            an icon button (icon:close reddens on hover); badge=1 adds the count
//                        badge in the top right corner (16 x 13, 2 pixels down)
//   dropdown             a button with an arrow; the text stays left of the arrow
//   radio, check         a round or square mark; a row wider than twice its height keeps its
//                        text right of the mark
//   swatch               a colour frame around a see-through checker (the colour area)
//   track[:red|green|blue]  a groove; the Down sheet holds the filled groove
//   level, spin          a level bar trough (Over and Down fills), a spin box with its arrows
//   field                a flat well for an edit, list or colour panel placed over it
//   well                 a recessed frame for a picture (the device image)
//   device:KIND          a device-kind toggle with its icon (keyboard mouse mousepad ...)
//   keyboard[:sens]      the keyboard picture; export=PREFIX writes it for every layout

#include <QPainter>
#include <map>
#include <string>

#include "element_line.h"
#include "paint_kit.h"

namespace vt::skingen {

struct ElementStyle {
    std::string kind = "none";
    std::string variant;
    std::map<std::string, std::string> options;

    std::string Option(const std::string& key, const std::string& fallback = {}) const;
};

ElementStyle ParseElementStyle(const std::string& text);

// Draws one element in one state onto a sheet. The keyboard kind is drawn by the keyboard
// module and is skipped here.
void DrawElement(QPainter& p, const ElementLine& line, const ElementStyle& style, State state);

// Kinds whose text sits in a sub-rectangle the generator adds to the element line when the
// source gives only the rectangle (swatches: the colour area; drop-downs: left of the arrow).
void AddImplicitSubRect(ElementLine& line, const ElementStyle& style);

}  // namespace vt::skingen
