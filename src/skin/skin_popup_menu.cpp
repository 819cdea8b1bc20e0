/*
 * Builds a Qt style sheet for QMenu from a set of colours by filling numbered places in a fixed
 * text.
 */
#include "skin/skin_popup_menu.h"

#include <QColor>
#include <algorithm>

#include "skin/skin_colour.h"

namespace vt::skin {
namespace {

QString Css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

}  // namespace

QString PopupMenuStyleSheet(const PopupMenuColours& colours) {
    // Anything outside 0 to 100 is pulled to the nearer end, which keeps the alpha below within 0
    // to 255; 50 percent becomes 50 * 255 / 100 = 127.
    const int opacity = std::clamp(colours.highlightOpacity, 0, 100);
    const QString highlight =
        opacity == 0 ? QStringLiteral("background: transparent; border: none;")
                     : QStringLiteral("background: %1; border: 1px solid %2;")
                           .arg(Css(ToQColor(colours.highlightFill, opacity * 255 / 100)),
                                Css(ToQColor(colours.highlightFrame)));
    // Items carry a transparent border so that the highlight's frame doesn't shift them. The
    // disabled rule follows the selected one, so its text colour wins when both apply. The six
    // arguments go in with a single arg() call, which keeps their numbering fixed.
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; }"
               "QMenu::item { min-height: 19px; padding: 0 12px 0 22px; border: 1px solid "
               "transparent; }"
               "QMenu::item:default { font-weight: bold; }"
               "QMenu::item:selected { color: %4; %5 }"
               "QMenu::item:disabled { color: %6; }"
               "QMenu::separator { height: 1px; background: %3; margin: 0 1px; }")
        .arg(Css(ToQColor(colours.background)), Css(ToQColor(colours.text)),
             Css(ToQColor(colours.frame)), Css(ToQColor(colours.highlightedText)), highlight,
             Css(ToQColor(colours.disabledText)));
}

}  // namespace vt::skin
