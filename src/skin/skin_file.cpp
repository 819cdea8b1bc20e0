/*
 * Turns the lines of a skin file into picture names and element geometry. DescribeSkinFile reads
 * the offsets before the element lines, because DeriveElement shifts each rectangle by them, and
 * it keeps the elements in file order without the dropped lines.
 */
#include "skin/skin_file.h"

#include <algorithm>
#include <cstdint>

namespace vt::skin {

namespace {

// With corners and sizes both held at 2^24, a right or bottom edge reaches 2^25 at most, which
// fits an int.
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 24;

int Held(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

std::optional<ElementSpec> DeriveElement(const ElementLine& line, int offsetX, int offsetY) {
    if (line.name.empty() || line.w <= 0 || line.h <= 0) return std::nullopt;
    ElementSpec e;
    e.name = line.name;
    e.once = line.Once();
    const std::int64_t left = std::int64_t{line.x} + offsetX;
    const std::int64_t top = std::int64_t{line.y} + offsetY;
    const int heldLeft = Held(left);
    const int heldTop = Held(top);
    e.rect = {heldLeft, heldTop, heldLeft + std::min(line.w, 1 << 24),
              heldTop + std::min(line.h, 1 << 24)};
    e.textRect = e.rect;
    if (line.a == kNoShape) return e;
    // With c and d both negative, a and b are slants, and a missing b repeats a. Only a slant
    // leaning into the element narrows the text: left 10 with slant 5 starts the text at 15.
    if (line.c < 0 && line.d < 0) {
        e.leftSlant = Held(line.a);
        e.rightSlant = line.b == kNoShape ? e.leftSlant : Held(line.b);
        if (e.leftSlant > 0) e.textRect.left = Held(std::int64_t{e.textRect.left} + e.leftSlant);
        if (e.rightSlant < 0)
            e.textRect.right = Held(std::int64_t{e.textRect.right} + e.rightSlant);
        return e;
    }
    // A text sub-rectangle, in sheet coordinates as written (the offsets do not apply).
    const std::int64_t a = line.a;
    const std::int64_t b = line.b;
    // Each axis is checked on its own: a span that sticks out of the element is ignored, and that
    // axis keeps the element's full extent.
    if (line.c > 0 && a >= e.rect.left && a + line.c <= e.rect.right) {
        e.textRect.left = Held(a);
        e.textRect.right = Held(a + line.c);
    }
    if (line.d > 0 && b >= e.rect.top && b + line.d <= e.rect.bottom) {
        e.textRect.top = Held(b);
        e.textRect.bottom = Held(b + line.d);
    }
    return e;
}

SkinFileDescription DescribeSkinFile(const IniFile& ini) {
    SkinFileDescription d;
    d.normal = ini.ReadString("SCREEN", "Normal");
    d.over = ini.ReadString("SCREEN", "Over");
    d.down = ini.ReadString("SCREEN", "Down");
    d.disable = ini.ReadString("SCREEN", "Disable");
    d.hide = ini.ReadString("SCREEN", "Hide");
    d.colourMask = ini.ReadString("SCREEN", "ColorMask");
    d.mask = ini.ReadString("SCREEN", "Mask");
    d.offsetX = ini.ReadInteger("SCREEN", "OffsetX", 0);
    d.offsetY = ini.ReadInteger("SCREEN", "OffsetY", 0);
    for (const std::string& key : ini.Keys("BUTTONPOS")) {
        const ElementLine line = ParseElementLine(ini.ReadString("BUTTONPOS", key));
        if (auto e = DeriveElement(line, d.offsetX, d.offsetY)) d.elements.push_back(std::move(*e));
    }
    return d;
}

}  // namespace vt::skin
