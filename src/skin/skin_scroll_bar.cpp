/*
 * Draws scroll bars from one picture holding a grid of square cells, a column for each part and a
 * row for each state. Attaching loads and checks the picture, then wraps it in a proxy style that
 * belongs to the list or to the bar's parent and is set on the bars. When Qt paints a bar, that
 * style picks a cell for each part and stretches it into place. The style is found again later by
 * its object name, so replacing and detaching need no separate record. A bar must always be moved
 * off a style before that style is deleted.
 */
#include "skin/skin_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "skin/skin_picture.h"

namespace vt::skin {

namespace {

// The smallest sheet accepted, in cells: four parts for vertical bars, then four for horizontal
// ones, each in three states.
constexpr int kColumns = 8;
constexpr int kRows = 3;
// The thumb's ends, kept unstretched when the thumb is long enough.
constexpr int kThumbEnd = 4;
// Shorter thumbs are drawn from the whole cell. The limit must stay above 2 * kThumbEnd, or no
// room is left for the middle.
constexpr int kThumbSlicedFrom = 18;

constexpr const char* kStyleName = "vtSkinScrollBar";

// The values are column offsets in the picture, so they can't be renumbered freely.
enum Part { kFirstArrow = 0, kSecondArrow = 1, kThumb = 2, kTrack = 3 };

class SkinScrollBarStyle : public QProxyStyle {
  public:
    explicit SkinScrollBarStyle(QImage picture) : picture_(std::move(picture)) {
        setObjectName(QString::fromLatin1(kStyleName));
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // The bar is as thick as a cell, so cells aren't stretched across it, and the thumb never
        // gets shorter than one.
        if (metric == PM_ScrollBarExtent) return kScrollCell;
        if (metric == PM_ScrollBarSliderMin) return kScrollCell;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Everything that isn't a scroll bar with slider options goes to the base style unchanged.
        if (control != CC_ScrollBar || bar == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool vertical = bar->orientation == Qt::Vertical;
        const struct {
            SubControl sub;
            Part part;
        } parts[] = {{SC_ScrollBarSubPage, kTrack},
                     {SC_ScrollBarAddPage, kTrack},
                     {SC_ScrollBarSubLine, kFirstArrow},
                     {SC_ScrollBarAddLine, kSecondArrow},
                     {SC_ScrollBarSlider, kThumb}};
        // The order of the table is the painting order: the track goes down first and the thumb
        // last, on top.
        for (const auto& [sub, part] : parts) {
            const QRect rect = subControlRect(control, bar, sub, widget);
            if (rect.isEmpty()) continue;
            const QRect cell = Cell(vertical, part, RowOf(*bar, sub));
            if (part == kThumb)
                DrawThumb(*painter, rect, cell, vertical);
            else
                painter->drawImage(rect, picture_, cell);
        }
    }

  private:
    // Row 2 while the part is held, 1 while the pointer is over it, else 0.
    static int RowOf(const QStyleOptionSlider& bar, SubControl sub) {
        // Only the part under the pointer or held is active, so the others stay in row 0, as does
        // every part of a disabled bar.
        if (!(bar.activeSubControls & sub) || !(bar.state & State_Enabled)) return 0;
        return (bar.state & State_Sunken) ? 2 : 1;
    }

    static QRect Cell(bool vertical, Part part, int row) {
        // A horizontal thumb is in column 4 + 2 = 6; with the pointer over it, its cell starts at
        // 6 * kScrollCell across and one cell down.
        const int column = (vertical ? 0 : 4) + part;
        return {column * kScrollCell, row * kScrollCell, kScrollCell, kScrollCell};
    }

    // Only the middle is stretched along the bar: a thumb 40 long gets ends of 4 and a middle of
    // 32, so its end caps keep their shape.
    void DrawThumb(QPainter& p, const QRect& rect, const QRect& cell, bool vertical) const {
        const int length = vertical ? rect.height() : rect.width();
        if (length < kThumbSlicedFrom) {
            p.drawImage(rect, picture_, cell);
            return;
        }
        const int middle = kScrollCell - 2 * kThumbEnd;
        if (vertical) {
            const int x = rect.x(), w = rect.width(), y = rect.y();
            p.drawImage(QRect(x, y, w, kThumbEnd), picture_,
                        cell.adjusted(0, 0, 0, -kThumbEnd - middle));
            p.drawImage(QRect(x, y + kThumbEnd, w, length - 2 * kThumbEnd), picture_,
                        QRect(cell.x(), cell.y() + kThumbEnd, kScrollCell, middle));
            // QRect::bottom() and right() name the last pixel inside, so one is added before
            // stepping back by the size of the end.
            p.drawImage(QRect(x, rect.bottom() + 1 - kThumbEnd, w, kThumbEnd), picture_,
                        QRect(cell.x(), cell.bottom() + 1 - kThumbEnd, kScrollCell, kThumbEnd));
        } else {
            const int y = rect.y(), h = rect.height(), x = rect.x();
            p.drawImage(QRect(x, y, kThumbEnd, h), picture_,
                        cell.adjusted(0, 0, -kThumbEnd - middle, 0));
            p.drawImage(QRect(x + kThumbEnd, y, length - 2 * kThumbEnd, h), picture_,
                        QRect(cell.x() + kThumbEnd, cell.y(), middle, kScrollCell));
            p.drawImage(QRect(rect.right() + 1 - kThumbEnd, y, kThumbEnd, h), picture_,
                        QRect(cell.right() + 1 - kThumbEnd, cell.y(), kThumbEnd, kScrollCell));
        }
    }

    QImage picture_;
};

// The style is a child of `owner`, made after the bars, so that the bars (children of owner or
// of its children) are gone before it: a widget still refers to its style while it is deleted.
void SkinBars(QObject* owner, std::initializer_list<QScrollBar*> bars, QImage picture) {
    auto* style = new SkinScrollBarStyle(std::move(picture));
    style->setParent(owner);
    for (QScrollBar* bar : bars) {
        // setStyle() doesn't take ownership, so the parent set above is what frees the style.
        bar->setStyle(style);
        // Makes Qt repaint the bar when the pointer enters or leaves, which the row for the
        // pointer state depends on.
        bar->setAttribute(Qt::WA_Hover);
    }
}

// The style that `owner` holds for `bar`, if any.
QProxyStyle* OwnStyle(QObject* owner, const QScrollBar* bar) {
    // The style class has no Q_OBJECT of its own, so the search asks for QProxyStyle and relies on
    // the name. Only direct children count, so styles held by nested widgets aren't picked up.
    auto* style =
        owner->findChild<QProxyStyle*>(QString::fromLatin1(kStyleName), Qt::FindDirectChildrenOnly);
    return style != nullptr && bar->style() == style ? style : nullptr;
}

}  // namespace

// The name must end in "bmp", in any case. A failed load has width 0 and falls out at the size
// test; a larger picture is accepted and its extra area ignored.
QImage LoadScrollBarPicture(const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0) return {};
    QImage picture = LoadSkinPicture(path);
    if (picture.width() < kColumns * kScrollCell || picture.height() < kRows * kScrollCell)
        return {};
    return picture.convertToFormat(QImage::Format_RGB888);
}

bool AttachSkinScrollBar(QAbstractScrollArea* list, const QString& picturePath) {
    if (list == nullptr) return false;
    QImage picture = LoadScrollBarPicture(picturePath);
    if (picture.isNull()) return false;
    // Comes after the picture is known to be good, so a failed load leaves the current look in
    // place. It comes before the new style is made, because both carry the same name and the
    // search could find the wrong one.
    DetachSkinScrollBar(list);
    SkinBars(list, {list->verticalScrollBar(), list->horizontalScrollBar()}, std::move(picture));
    return true;
}

bool AttachSkinScrollBar(QScrollBar* bar, const QString& picturePath) {
    QWidget* owner = bar != nullptr ? bar->parentWidget() : nullptr;
    if (owner == nullptr) return false;
    QImage picture = LoadScrollBarPicture(picturePath);
    if (picture.isNull()) return false;
    // Has to be looked up before SkinBars, which gives the bar its new style. The old one is
    // deleted only afterwards, when the bar no longer refers to it; deleting null does nothing.
    QProxyStyle* old = OwnStyle(owner, bar);
    SkinBars(owner, {bar}, std::move(picture));
    delete old;
    return true;
}

void DetachSkinScrollBar(QAbstractScrollArea* list) {
    if (list == nullptr) return;
    auto* style =
        list->findChild<QProxyStyle*>(QString::fromLatin1(kStyleName), Qt::FindDirectChildrenOnly);
    if (style == nullptr) return;
    // A null style puts the bars back on the application's style. This must happen before the
    // delete, or they would be left pointing at a destroyed object.
    for (QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()})
        bar->setStyle(nullptr);
    delete style;
}

}  // namespace vt::skin
