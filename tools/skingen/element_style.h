#pragma once
// How an element looks: the value of its line in a skin source's STYLE section,
// "kind[:variant][,option=value]...". Kinds: none label button tab icon dropdown radio check
// swatch track level spin field frame well device keyboard.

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
