#pragma once
// The national layouts of the keyboard pictures: the suffix of each layout's picture files, the
// layout an attached keyboard reports, and the pictures of pages 0 and 1.

#include <QString>
#include <array>

#include "device/keyboard/keyboard_device.h"
#include "skin/skin_page.h"

namespace vt::keyboard_page {

inline constexpr int kLayoutCount = 7;
inline constexpr int kFrenchLayout = 2;

// File-name suffix of layout 0..6 ("US" for any other index).
inline QString LayoutSuffix(int layout) {
    static constexpr std::array<const char*, kLayoutCount> kSuffixes = {"US",  "UK",  "FRA", "GER",
                                                                        "ITA", "SPA", "US1"};
    return QString::fromLatin1(layout >= 0 && layout < kLayoutCount ? kSuffixes[layout] : "US");
}

// The layout of the keyboard's device information; 0 (US) without valid information.
inline int ReportedLayout(const KeyboardDevice& keyboard) {
    const int layout = keyboard.InfoValid() ? keyboard.Information().Layout() : 0;
    return layout < kLayoutCount ? layout : 0;
}

// The three pictures (normal, over, down) of a picture set of a layout, relative to the skins
// folder: "HVK205/<set>_<suffix>_normal.bmp" and so on.
std::array<QString, 3> LayoutPictures(const QString& set, int layout);

// Puts the picture set `set` of a layout into the page's "Image Area". The area is hidden (it
// takes no clicks and no element draws it), so the picture also goes straight onto the page.
// Missing pictures leave the area as it is.
void ShowLayoutPictures(skin::SkinPage* page, const QString& skinsFolder, const QString& set,
                        int layout);

}  // namespace vt::keyboard_page
