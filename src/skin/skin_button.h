#pragma once
// One element of a skin page: a named rectangle of the page's sheets with its kind, switches,
// caption and fonts, the pointer state of each of its regions, the hit test and the value logic
// of spin boxes, track bars and level bars. The page owns the elements, feeds them pointer
// events, draws them and reports their clicks.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "platform/colour.h"
#include "skin/skin_rect.h"

namespace vt::skin {

// Colours are 0x00BBGGRR (platform/colour.h); kNoColour means "none" or "keep the current one".
using vt::Colour;
inline constexpr Colour kNoColour = 0x80000000u;

enum ElementKind : std::uint8_t {
    kButton = 0,
    kToggle = 1,
    kColourSwatch = 2,
    kTint = 3,
    kSpinBox = 4,
    kTrackBar = 5,
    kLevelBar = 6,
};

enum class SheetId { kNormal, kOver, kDown, kDisable, kHide };

// Style bits of a state font.
enum FontStyle : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

struct SkinFont {
    int size = 8;
    std::uint8_t style = 0;
    Colour colour = 0;
    friend bool operator==(const SkinFont&, const SkinFont&) = default;
};

enum FontState { kFontNormal = 0, kFontOver = 1, kFontDown = 2, kFontDisabled = 3 };

struct SkinRegion {
    Rect rect;
    bool down = false;     // pressed inside
    bool over = false;     // pointer inside
    bool held = false;     // a press started inside and is not yet released
    bool clicked = false;  // a release inside completed a click; cleared by the page
};

struct ThumbPoint {
    int x = 0;
    int y = 0;
};

class SkinButton {
  public:
    SkinButton(std::string name, const Rect& rect);
    SkinButton(const SkinButton&) = delete;
    SkinButton& operator=(const SkinButton&) = delete;

    // Enabled and not a once element whose handler is running.
    bool IsActive() const { return enabled && !(once && !armed); }
    // Visible, active and the main region over, down, held or clicked.
    bool IsHot() const;
    bool IsSlanted() const { return leftSlant != 0 || rightSlant != 0; }

    bool HitTest(int x, int y, const Rect& rect) const;
    bool UpdateRegion(SkinRegion& region, int x, int y, bool down, bool active);
    bool Update(int x, int y, bool down, bool active);
    // Which sheet shows the element (or one of its regions); the page supplies the fallbacks.
    SheetId StateSheet(const SkinRegion& region) const;
    FontState StateFontIndex(const SkinRegion& region) const;
    const SkinFont& StateFont(const SkinRegion& region) const {
        return fonts[StateFontIndex(region)];
    }

    void MakeSpinBox(int minimum, int maximum, int value, bool showNumber, const QString& text);
    void SetSpinValue(int value, const QString& text);
    bool StepSpin(int step);

    // thumbRect is (0, 0, thumb width, thumb height).
    void MakeTrack(int minimum, int maximum, int position, const Rect& thumbRect, bool reversed,
                   bool thumbPicture, bool thumbSide, const std::array<int, 4>& fill);
    void SetTrackPosition(int value);
    void PlaceThumb();
    bool PositionFromPoint(int x, int y);

    void MakeLevel(int minimum, int maximum, int value, int threshold, bool showPercent,
                   bool reversed);
    void SetLevelRange(int minimum, int maximum, int value);
    bool SetLevelValue(int value, bool force);
    // The level as a whole percentage, rounded down (caption) or up (drawing).
    int LevelPercent(bool roundUp) const;

    QString caption;
    std::uint8_t kind = kButton;
    bool enabled = true;
    // A caption made inactive: a text on the page, which a window drag may start on.
    bool label = false;
    bool visible = true;
    bool checked = false;
    SkinRegion* heldRegion = nullptr;
    QString hintText;
    bool hintOn = false;
    bool hintFromCaption = false;
    int group = -1;
    std::string name;
    Colour backgroundColour = 0xFFFFFF;
    Colour textColour = 0;
    int alignment = -1;  // 0 centred, negative left, positive right
    bool multiLine = false;
    std::array<SkinFont, 4> fonts;
    SkinRegion main;
    bool changed = false;
    Colour colour = 0;
    bool recolourWhite = false;
    bool rainbow = false;
    int spinMinimum = -1;
    int spinMaximum = -1;
    int spinValue = -1;
    bool showNumber = true;
    bool valueAreaClicked = false;
    SkinRegion valueArea, upHalf, downHalf;
    int trackMinimum = -1;
    int trackMaximum = -1;
    int trackPosition = -1;
    bool reversed = false;
    bool vertical = false;
    bool thumbPicture = true;
    int thumbDirection = 0;  // 0 up, 1 down, 2 left, 3 right
    ThumbPoint thumbPoint;
    SkinRegion thumb, track;
    std::array<int, 4> fill{};
    int levelMinimum = 0;
    int levelMaximum = 100;
    int threshold = 0;
    int levelValue = -1;
    bool showPercent = false;
    bool levelReversed = false;
    Rect linkedRect;
    std::string linkedName;
    SkinButton* linkedElement = nullptr;
    bool linkActive = false;
    Rect textRect;
    int leftSlant = 0;
    int rightSlant = 0;
    int alpha = -1;
    Rect fullRect;
    bool fitHotArea = false;
    bool drawHidden = false;
    bool once = false;
    bool armed = true;
    bool focusable = true;                    // a Tab stop while it is a visible, active control
    std::array<std::string, 4> lastPictures;  // normal, over, down, disable
};

}  // namespace vt::skin
