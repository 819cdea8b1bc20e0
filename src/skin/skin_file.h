#pragma once
// What a skin file says, before any picture is loaded: the picture names of its "SCREEN"
// section, the element offsets and every element line of "BUTTONPOS" that yields an element,
// with the geometry that the line gives it (rectangle, slants, text rectangle, once flag).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "skin/element_line.h"
#include "skin/skin_rect.h"

namespace vt::skin {

struct ElementSpec {
    std::string name;
    Rect rect;      // full, hot and (at first) text rectangle
    Rect textRect;  // narrowed by slants or set by a text sub-rectangle
    int leftSlant = 0;
    int rightSlant = 0;
    bool once = false;
};

struct SkinFileDescription {
    // Picture names as written in "SCREEN"; empty when the key is missing.
    std::string normal, over, down, disable, hide, colourMask, mask;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<ElementSpec> elements;  // file order
};

// The geometry an element line gives, or nothing when the line is dropped (empty name, width or
// height not above 0). Left and top are held within +-2^24 and width and height at 2^24, so
// that no later sum overflows.
std::optional<ElementSpec> DeriveElement(const ElementLine& line, int offsetX, int offsetY);

SkinFileDescription DescribeSkinFile(const IniFile& ini);

}  // namespace vt::skin
