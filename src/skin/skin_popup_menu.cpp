#include "skin/skin_popup_menu.h"

#include <QColor>
#include <algorithm>

namespace vt::skin {
namespace {

QColor FromBgr(Colour c, int alpha = 255) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF), alpha);
}

QString Css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

}  // namespace

QString PopupMenuStyleSheet(const PopupMenuColours& colours) {
    const int opacity = std::clamp(colours.highlightOpacity, 0, 100);
    const QString highlight =
        opacity == 0 ? QStringLiteral("background: transparent; border: none;")
                     : QStringLiteral("background: %1; border: 1px solid %2;")
                           .arg(Css(FromBgr(colours.highlightFill, opacity * 255 / 100)),
                                Css(FromBgr(colours.highlightFrame)));
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; }"
               "QMenu::item { min-height: 19px; padding: 0 12px 0 22px; border: 1px solid "
               "transparent; }"
               "QMenu::item:default { font-weight: bold; }"
               "QMenu::item:selected { color: %4; %5 }"
               "QMenu::item:disabled { color: %6; }"
               "QMenu::separator { height: 1px; background: %3; margin: 0 1px; }")
        .arg(Css(FromBgr(colours.background)), Css(FromBgr(colours.text)),
             Css(FromBgr(colours.frame)), Css(FromBgr(colours.highlightedText)), highlight,
             Css(FromBgr(colours.disabledText)));
}

}  // namespace vt::skin
