#pragma once
// The national layouts of the keyboard pictures: the suffix of each layout's picture files and
// the layout an attached keyboard reports.

#include <QString>
#include <array>

#include "device/class_device_keyboard.h"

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
inline int ReportedLayout(const TClassDeviceKeyboard& keyboard) {
    const int layout = keyboard.InfoValid() ? keyboard.Information().Layout() : 0;
    return layout < kLayoutCount ? layout : 0;
}

// The three pictures (normal, over, down) of a picture set of a layout, relative to the skins
// folder: "HVK205/<set>_<suffix>_normal.bmp" and so on.
inline std::array<QString, 3> LayoutPictures(const QString& set, int layout) {
    const QString stem = QStringLiteral("HVK205/%1_%2_").arg(set, LayoutSuffix(layout));
    return {stem + QStringLiteral("normal.bmp"), stem + QStringLiteral("over.bmp"),
            stem + QStringLiteral("down.bmp")};
}

}  // namespace vt::keyboard_page
