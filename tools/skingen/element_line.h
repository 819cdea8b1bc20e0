#pragma once
// One element line of a skin file: "name,flags,x,y,w,h[,a,b[,c,d]]", read the way the skin
// engine reads it (the flags run is everything between the first comma and the first digit).

#include <QRect>
#include <optional>
#include <string>

namespace vt::skingen {

struct ElementLine {
    std::string name;
    std::string flags;  // includes the comma that ends it; "ONCE," marks a once element
    QRect rect;
    int a = -32768;
    int b = -32768;
    int c = -1;
    int d = -1;

    bool HasSubRect() const { return a != -32768 && (c >= 0 || d >= 0); }
    // The text sub-rectangle, when the line gives one.
    QRect SubRect() const { return QRect(a, b, c, d); }
    int LeftSlant() const { return a != -32768 && !HasSubRect() ? a : 0; }
    int RightSlant() const;
};

// Parses a value; nothing when the engine would drop the line.
std::optional<ElementLine> ParseElementLine(const std::string& value);
std::string FormatElementLine(const ElementLine& line);

}  // namespace vt::skingen
