// Composing elements into the page bitmap: sheets by state and kind, captions, swatches,
// tints and linked areas.

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "skin/skin_colour.h"
#include "skin/skin_page.h"
#include "skin/skin_pixels.h"

namespace vt::skin {

namespace {

// QRect's own right() and bottom() name the last pixel inside, one less than left + width, which
// is why DrawCaption adds 1 when it tests whether a line fits.
QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// An empty rectangle counts as nothing, so an unset text or linked rectangle does not stretch the
// result to its coordinates.
Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The full rectangle widened by the lean of slanted edges.
Rect OutlineOf(const SkinButton& e) {
    // Only outward lean widens the box: with leftSlant -6 a left edge at 10 becomes 4, while a
    // positive leftSlant or a negative rightSlant changes nothing.
    Rect r = e.fullRect;
    r.left += std::min(0, e.leftSlant);
    r.right += std::max(0, e.rightSlant);
    return r;
}

Qt::Alignment Horizontal(int alignment) {
    if (alignment == 0) return Qt::AlignHCenter;
    return alignment < 0 ? Qt::AlignLeft : Qt::AlignRight;
}

// Where a caption's text goes: the text rectangle, 4 pixels in from the side it is aligned to.
QRect CaptionArea(const Rect& textRect, int alignment) {
    // LayoutText allows for the same 4 pixels when it sizes the hot area; change both together.
    QRect r = ToQRect(textRect);
    if (alignment < 0)
        r.setLeft(r.left() + 4);
    else if (alignment > 0)
        r.setRight(r.right() - 4);
    return r;
}

// Lays a caption out word-wrapped to `width`, its line breaks kept; returns the height of all
// its lines and, in `widest`, the width of the longest (wider than `width` when a word is).
qreal WrapCaption(QTextLayout& layout, Qt::Alignment horizontal, int width, qreal* widest) {
    // WordWrap never breaks inside a word, so a long word overflows its line. The lines stay
    // positioned in `layout`, ready for DrawCaption to draw. `widest` is only ever raised, so the
    // caller must set it to 0 first.
    QTextOption option(horizontal);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (widest != nullptr) *widest = std::max(*widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return height;
}

// QTextLayout starts a new line at a LineSeparator, not at a newline character. The CR LF pair is
// replaced first; the other way round would leave a stray carriage return in the text.
QString WrappableText(const QString& text) {
    QString wrapped = text;
    wrapped.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    wrapped.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return wrapped;
}

}  // namespace

int SkinPage::CaptionSizeToFit(std::string_view name, const QString& text, int alignment, int size,
                               std::uint8_t style, bool multiLine, int smallest) const {
    const SkinButton* e = FindElement(name);
    if (e == nullptr) return 0;
    const QRect r = CaptionArea(e->textRect, alignment);
    // Tries each size downwards, so the first that fits is the largest. The loop stops above 0
    // whatever `smallest` is, because MakeFont reads 0 as the page font's own size and negative
    // numbers as pixels.
    for (int points = size; points >= smallest && points > 0; --points) {
        const QFont font = MakeFont({points, style, kNoColour});
        if (!multiLine) {
            const QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(text) <= r.width() && metrics.height() <= r.height())
                return points;
            continue;
        }
        QTextLayout layout(WrappableText(text), font);
        qreal widest = 0;
        const qreal height = WrapCaption(layout, Horizontal(alignment), r.width(), &widest);
        // The height alone is not enough: a single word wider than the area still takes only one
        // line, and is caught by `widest`.
        if (height <= r.height() && widest <= r.width()) return points;
    }
    return 0;
}

// Starts from the page font, so the family comes from there. A positive size is in points, a
// negative one in pixels (-12 gives 12 pixels) and 0 keeps the page font's size. The colour is not
// part of a QFont; DrawCaption sets it as the pen.
QFont SkinPage::MakeFont(const SkinFont& font) const {
    QFont f(pageFont_);
    if (font.size > 0)
        f.setPointSize(font.size);
    else if (font.size < 0)
        f.setPixelSize(-font.size);
    f.setBold((font.style & kBold) != 0);
    f.setItalic((font.style & kItalic) != 0);
    f.setUnderline((font.style & kUnderline) != 0);
    f.setStrikeOut((font.style & kStrikeOut) != 0);
    return f;
}

// One rectangle serves as both source and target, so an element's picture must lie in the sheet
// where it lies on the page. The slants are page pixels too and need the same scaling as the
// rectangle.
void SkinPage::DrawSheet(SkinButton& e, const TiledSheet& sheet) {
    if (sheet.isNull()) return;
    if (e.IsSlanted())
        CopySlanted(Bitmap(), sheet, Dev(e.fullRect), e.leftSlant * scale_, e.rightSlant * scale_);
    else
        CopyRect(Bitmap(), sheet, Dev(e.fullRect));
    MarkDirty(OutlineOf(e));
}

// Repaints from the bottom up: sheet picture, caption, then fading, swatch or tint, then the
// linked area. The sheet copy wipes what was drawn before, so the order matters.
void SkinPage::RedrawElement(SkinButton* element) {
    if (element == nullptr) return;
    SkinButton& e = *element;
    if (!e.visible && !e.drawHidden && e.kind != kTint) return;
    switch (e.kind) {
        case kSpinBox:
            // The value area is restored from the Normal sheet to remove the old number; each half
            // then takes the sheet of its own state, so one can look pressed while the other does
            // not.
            CopyRect(Bitmap(), normalSheet_, Dev(e.valueArea.rect));
            for (const SkinRegion* half : {&e.upHalf, &e.downHalf})
                CopyRect(Bitmap(), SheetFor(e.StateSheet(*half)), Dev(half->rect));
            break;
        case kTrackBar:
            DrawTrackBar(e);
            break;
        case kLevelBar:
            DrawLevelBar(e);
            break;
        default:
            DrawSheet(e, SheetFor(e.StateSheet(e.main)));
            break;
    }
    if (e.visible && !e.caption.isEmpty()) DrawCaption(e, e.StateFont(e.main), e.caption);
    // A control that takes no clicks shows its value or colour faded; a label that only shows
    // one does not.
    const bool faded = !e.IsActive() && !e.label;
    // Comes after the caption, so that the number fades along with its background.
    if (e.kind == kSpinBox && faded) Fade(Bitmap(), Dev(e.valueArea.rect));
    if (e.kind == kColourSwatch) {
        // A swatch's colour area is its text rectangle. Rainbow wins over recolouring, and
        // recolouring over a flat fill; a plain swatch with kNoColour keeps the sheet's picture.
        const Rect swatch = Dev(e.textRect);
        if (e.rainbow)
            PaintRainbow(Bitmap(), swatch);
        else if (e.recolourWhite)
            RecolourWhite(Bitmap(), swatch, e.colour);
        else if (e.colour != kNoColour)
            FillRect(Bitmap(), swatch, e.colour);
        if (faded) Fade(Bitmap(), swatch);
    } else if (e.kind == kTint) {
        // Blends over the picture DrawSheet has just restored; without that copy, repeated redraws
        // would blend one tint onto another.
        ApplyTint(e, e.main.rect);
    }
    DrawLink(e);
    MarkDirty(Union(Union(OutlineOf(e), e.main.rect), Union(e.textRect, e.linkedRect)));
}

void SkinPage::DrawTrackBar(SkinButton& e) {
    // Restoring the whole track removes the old fill and thumb. An inactive bar stops here and
    // shows the bare track.
    CopyRect(Bitmap(), normalSheet_, Dev(e.track.rect));
    if (!e.IsActive()) return;
    const Rect& thumb = e.thumb.rect;
    const bool picture = e.thumbPicture;
    Rect fill{e.fill[0], e.fill[1], e.fill[2], e.fill[3]};
    // Without a fill rectangle of its own, the bar is filled from the track's top or left edge up
    // to the thumb's centre, or up to thumbPoint when there is no thumb picture.
    if (fill.Empty()) {
        fill = e.track.rect;
        if (e.vertical)
            fill.bottom = picture ? thumb.CentreY() : e.thumbPoint.y;
        else
            fill.right = picture ? thumb.CentreX() : e.thumbPoint.x;
    } else {
        // Here `fill` holds offsets from the thumb's corner, so the filled piece travels with the
        // thumb. With the corner at (100, 20) and fill {-30, 4, 0, 10}, it spans 70 to 100 across
        // and starts at 24, or at 16 for directions 1 and 3, being 6 high.
        const int cornerX = picture ? thumb.left : e.thumbPoint.x;
        const int cornerY = picture ? thumb.top : e.thumbPoint.y;
        const bool downOrRight = e.thumbDirection == 1 || e.thumbDirection == 3;
        const int left = cornerX + e.fill[0];
        const int top = downOrRight ? cornerY - e.fill[1] : cornerY + e.fill[1];
        fill = {left, top, left + e.fill[2] - e.fill[0], top + e.fill[3] - e.fill[1]};
    }
    CopyRect(Bitmap(), SheetFor(SheetId::kDown), Dev(fill));
    // The offsets can put the fill outside the rectangles RedrawElement marks, so it is marked
    // separately.
    MarkDirty(fill);
    if (picture && !thumb.Empty()) {
        // Uses the even entries of the eight arrows, so thumbDirection must be 0 to 3.
        const ArrowPicture& arrow = arrows_[static_cast<std::size_t>(e.thumbDirection) * 2];
        if (!arrow.picture.isNull())
            CopyKeyed(Bitmap(), Dev(thumb), arrow.picture, arrow.keyColour);
    }
}

void SkinPage::DrawLevelBar(SkinButton& e) {
    // RedrawElement lets a hidden level bar through only when drawHidden is set; it then shows its
    // state picture without a level.
    if (!e.visible) {
        CopyRect(Bitmap(), SheetFor(e.StateSheet(e.main)), Dev(e.fullRect));
        return;
    }
    CopyRect(Bitmap(), normalSheet_, Dev(e.fullRect));
    const int percent = e.LevelPercent(true);
    Rect filled = e.main.rect;
    if (filled.Height() > filled.Width()) {
        // The empty part is cut from the top, so the bar grows upwards: at 75 percent of a height
        // of 40, empty is 25 * 40 / 100 = 10. Reversed bars grow downwards. A square area counts
        // as horizontal.
        const int empty = (100 - percent) * filled.Height() / 100;
        if (e.levelReversed)
            filled.bottom -= empty;
        else
            filled.top += empty;
    } else {
        const int empty = (100 - percent) * filled.Width() / 100;
        if (e.levelReversed)
            filled.left += empty;
        else
            filled.right -= empty;
    }
    // The threshold is compared with the percentage, not the raw value, and a level exactly at it
    // still uses the Down sheet.
    CopyRect(Bitmap(), SheetFor(percent > e.threshold ? SheetId::kOver : SheetId::kDown),
             Dev(filled));
}

void SkinPage::DrawCaption(SkinButton& e, const SkinFont& font, const QString& text) {
    // The bitmap carries the page's device pixel ratio, so the painter works in page pixels and no
    // rectangle here goes through Dev, unlike the direct pixel copies.
    QPainter painter(&Bitmap());
    const QFont qfont = MakeFont(font);
    painter.setFont(qfont);
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(qfont);
    if (e.kind == kLevelBar) {
        // Outlined: four shadows in the inverse colour around the text in its own colour.
        const QRect hot = ToQRect(e.main.rect);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, hot.width());
        QRect box(0, 0, metrics.horizontalAdvance(shown), metrics.height());
        box.moveCenter(hot.center());
        painter.setClipRect(hot);
        // The XOR flips each colour channel, so 0x102030 gets shadows of 0xEFDFCF. The shadows go
        // first, or they would cover the text.
        painter.setPen(ToQColor(e.textColour ^ 0xFFFFFFu));
        for (const QPoint offset : {QPoint(-1, -1), QPoint(-1, 1), QPoint(1, 1), QPoint(1, -1)})
            painter.drawText(box.translated(offset), Qt::AlignCenter | Qt::TextSingleLine, shown);
        painter.setPen(ToQColor(e.textColour));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
        return;
    }
    painter.setPen(ToQColor(font.colour));
    const QRect textRect = ToQRect(e.textRect);
    painter.setClipRect(textRect);
    if (e.kind == kSpinBox) {
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, textRect.width()));
        return;
    }
    const QRect r = CaptionArea(e.textRect, e.alignment);
    const Qt::Alignment horizontal = Horizontal(e.alignment);
    if (!e.multiLine) {
        painter.drawText(r, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, r.width()));
        return;
    }
    // Word-wrapped, centred vertically by its measured height; a line that does not fit whole
    // is left out.
    QTextLayout layout(WrappableText(text), qfont);
    const qreal height = WrapCaption(layout, horizontal, r.width(), nullptr);
    // Text taller than the area starts at its top, so the beginning stays readable; otherwise the
    // spare height is halved, 40 in an area of 60 starting 10 down.
    const qreal top = height > r.height() ? r.top() : r.top() + (r.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (top + line.y() + line.height() > r.bottom() + 1) break;
        // The line adds its own position from WrapCaption, so every line gets the same origin. The
        // cast keeps that origin on a whole page pixel.
        line.draw(&painter, QPointF(r.left(), static_cast<int>(top)));
    }
}

void SkinPage::ApplyTint(const SkinButton& e, const Rect& rect) {
    if (e.colour == kNoColour) return;
    // A mask smaller than the page bitmap in either direction is not used at all, and the tint
    // then covers the whole rectangle.
    const bool maskFits =
        colourMask_.width() >= Bitmap().width() && colourMask_.height() >= Bitmap().height();
    Tint(Bitmap(), Dev(rect), e.colour, e.alpha, maskFits ? &colourMask_ : nullptr);
}

void SkinPage::DrawLink(SkinButton& e) {
    if (e.linkedName.empty()) return;
    // Looked up again at each drawing; an unknown name gives null and only the linked area is
    // drawn.
    e.linkedElement = FindElement(e.linkedName);
    if (!e.linkedRect.Empty()) {
        SheetId id = SheetId::kNormal;
        if (e.checked)
            id = SheetId::kDown;
        else if (e.IsActive() && e.main.over)
            id = e.main.down ? SheetId::kDown : SheetId::kOver;
        CopyRect(Bitmap(), SheetFor(id), Dev(e.linkedRect));
        if (e.kind == kTint) ApplyTint(e, e.linkedRect);
    }
    // The linked element's caption takes its own font, but for this element's state, so both
    // change look together.
    if (SkinButton* linked = e.linkedElement; linked != nullptr && !linked->caption.isEmpty())
        DrawCaption(*linked, linked->fonts[e.StateFontIndex(e.main)], linked->caption);
}

// Sets main.rect, the element's hot area: the full rectangle, or with fitHotArea the part its
// caption really takes up.
void SkinPage::LayoutText(SkinButton& e, const QString& text) {
    const Rect& full = e.fullRect;
    const Rect& tr = e.textRect;
    if (!e.fitHotArea) {
        e.main.rect = full;
        return;
    }
    if (text.isEmpty()) {
        // With no caption, only the part beside the text rectangle stays hot: a full rectangle
        // from 0 to 100 with left-aligned text from 20 leaves 0 to 20. Where there is no such
        // part, the hot area is empty.
        if (e.alignment == 0 || tr == full)
            e.main.rect = {};
        else if (e.alignment < 0)
            e.main.rect = {full.left, full.top, tr.left, full.bottom};
        else
            e.main.rect = {tr.right, full.top, full.right, full.bottom};
        return;
    }
    // Measured in the normal font whatever the state, so the hot area does not shift when the over
    // or down font differs.
    const QFontMetrics metrics(MakeFont(e.fonts[kFontNormal]));
    int w;
    int h;
    if (e.multiLine) {
        // The huge height leaves the wrapped text unlimited downwards; only the width constrains
        // it.
        const QRect b = metrics.boundingRect(QRect(0, 0, tr.Width(), 1 << 20),
                                             Horizontal(e.alignment) | Qt::TextWordWrap, text);
        w = b.width();
        h = b.height();
    } else {
        w = metrics.horizontalAdvance(text);
        h = metrics.height();
    }
    Rect m;
    m.top = tr.top + (tr.Height() - h) / 2;
    m.bottom = m.top + h;
    // Aligned captions keep the area between the element's edge and the text hot as well:
    // full.left 0, tr.left 20 and a 50 wide text give 0 to 74, inset included.
    if (e.alignment == 0) {
        m.left = tr.left + (tr.Width() - w) / 2;
        m.right = m.left + w;
    } else if (e.alignment < 0) {
        m.left = full.left;
        m.right = tr.left + 4 + w;
    } else {
        m.left = tr.right - 4 - w;
        m.right = full.right;
    }
    if (m.Width() > full.Width()) {
        m = full;
    } else {
        m.top = std::max(m.top, full.top);
        m.bottom = std::min(m.bottom, full.bottom);
    }
    e.main.rect = m;
}

}  // namespace vt::skin
