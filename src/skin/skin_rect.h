#pragma once
// The rectangle of the skin engine: right and bottom are exclusive, as on the page sheets.

namespace vt::skin {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool Empty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    constexpr int CentreX() const { return left + (right - left) / 2; }
    constexpr int CentreY() const { return top + (bottom - top) / 2; }
    constexpr Rect Scaled(int factor) const {
        return {left * factor, top * factor, right * factor, bottom * factor};
    }
    constexpr Rect Moved(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vt::skin
