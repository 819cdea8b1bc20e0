/*
 * Lays live widgets over the elements of a skin page so that they look like part of it. The calls
 * narrow down: PlaceControlOnElementSkinColour samples a background pixel, PlaceControlOnElement
 * turns the element into a rectangle, font and colours, and PlaceControl applies them and shows
 * the widget. A colour equal to kNoColour means undecided at each stage, so the next stage may
 * fill it in. Placing a control also disables the element beneath it.
 */
#include "ui/controls/control_placement.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "skin/skin_colour.h"

namespace vt::controls {

namespace {

// Other widgets keep their own Base colour and fill mode, even when the caller passes a
// background.
bool TakesBackground(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QAbstractItemView*>(control);
}

}  // namespace

void PlaceControl(const QRect& rect, QWidget* control, bool focus, skin::Colour textColour,
                  skin::Colour backColour) {
    if (!control) return;
    control->setGeometry(rect);
    QPalette palette = control->palette();
    if (textColour != skin::kNoColour) {
        palette.setColor(QPalette::Text, skin::ToQColor(textColour));
        palette.setColor(QPalette::WindowText, skin::ToQColor(textColour));
    }
    if (backColour != skin::kNoColour && TakesBackground(control)) {
        palette.setColor(QPalette::Base, skin::ToQColor(backColour));
        control->setAutoFillBackground(true);
    }
    // Disabled, the text fades halfway into the background.
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // Both colours are read after the overrides above, so the fade follows the skin. Black text on
    // a white base gives (0 + 255) / 2 = 127 per channel, a mid grey.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor faded((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                       (text.blue() + base.blue()) / 2);
    palette.setColor(QPalette::Disabled, QPalette::Text, faded);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    control->setPalette(palette);
    // The font is read back from the control, so one set by PlaceControlOnElement just before
    // survives and only its smoothing changes.
    QFont font = control->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    control->setFont(font);
    control->show();
    control->raise();
    if (focus) control->setFocus();
}

bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                           bool focus, skin::Colour textColour, skin::Colour backColour,
                           const QString& fontFamily) {
    skin::SkinButton* e = page ? page->FindElement(element) : nullptr;
    // Hiding matters because the same control may still be showing from an earlier placement.
    if (!e) {
        if (control) control->hide();
        return false;
    }
    // This comes before the element is disabled, so without a control the element goes on taking
    // clicks.
    if (!control) return false;
    const skin::Rect r = e->main.rect;
    QRect rect(r.left, r.top, r.Width(), r.Height());
    // The control takes the clicks: the element beneath does not.
    e->enabled = false;
    const skin::SkinFont& f = e->fonts[skin::kFontNormal];
    QFont font(fontFamily.isEmpty() ? control->font().family() : fontFamily);
    // A positive size is in points and a negative one in pixels, so -12 gives 12 pixels. Size 0
    // leaves the default size of a new QFont, not the control's present size.
    if (f.size > 0)
        font.setPointSize(f.size);
    else if (f.size < 0)
        font.setPixelSize(-f.size);
    font.setBold(f.style & skin::kBold);
    font.setItalic(f.style & skin::kItalic);
    font.setUnderline(f.style & skin::kUnderline);
    font.setStrikeOut(f.style & skin::kStrikeOut);
    control->setFont(font);
    // If the element has no colour either, the value stays kNoColour and PlaceControl leaves that
    // palette entry alone.
    if (textColour == skin::kNoColour) textColour = e->textColour;
    if (backColour == skin::kNoColour) backColour = e->backgroundColour;
    if (qobject_cast<QLineEdit*>(control)) {
        // Centre the text vertically: the control is as high as a line of its font.
        const int height = QFontMetrics(font).boundingRect(QStringLiteral("jqglih")).height();
        // With a rectangle 30 high and text 16 high, free is 14: the edit moves down 7 and becomes
        // 16 high. Text that fills or exceeds the rectangle leaves it unchanged.
        const int free = rect.height() - height;
        if (free > 0) rect = QRect(rect.left(), rect.top() + free / 2, rect.width(), height);
        control->setContentsMargins(0, 0, 0, 0);
        static_cast<QLineEdit*>(control)->setFrame(false);
    }
    // The rectangle is in surface coordinates, while setGeometry counts from the control's parent.
    // When these differ the offset is added; mapTo needs that parent to be an ancestor of the
    // surface.
    if (page->Surface() && control->parentWidget() != page->Surface() && control->parentWidget())
        rect.translate(page->Surface()->mapTo(control->parentWidget(), QPoint(0, 0)));
    PlaceControl(rect, control, focus, textColour, backColour);
    return true;
}

bool PlaceControlOnElementSkinColour(skin::SkinPage* page, std::string_view element,
                                     QWidget* control, int x, int y, bool focus,
                                     const QString& fontFamily) {
    skin::SkinButton* e = page ? page->FindElement(element) : nullptr;
    skin::Colour back = skin::kNoColour;
    if (e) {
        const QPoint p(e->main.rect.left + x, e->main.rect.top + y);
        // A point off the page keeps kNoColour, so the element's own background colour is used
        // instead.
        if (QRect(QPoint(0, 0), page->PageSize()).contains(p)) back = page->PagePixel(p.x(), p.y());
    }
    // A missing element is passed on too, because the call then hides the control and returns
    // false.
    return PlaceControlOnElement(page, element, control, focus, skin::kNoColour, back, fontFamily);
}

}  // namespace vt::controls
