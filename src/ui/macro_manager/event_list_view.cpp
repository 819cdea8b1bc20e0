/*
 * Draws the event list row by row into small images and turns mouse and key input into changes of
 * the selection. The events and their selected flags live in the owner's list, held here by
 * reference, so Reload has to follow a change in the number of rows. Attach supplies the geometry
 * and background that painting and hit testing use. The scroll bar's value is the top row, so
 * scrolling by wheel, keys or ShowRow goes through it and repaints by its signal. Input handlers
 * update the list, the anchor and the cursor first, then emit selectionChanged.
 */
#include "ui/macro_manager/event_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "skin/skin_scroll_bar.h"

namespace vt {

namespace {

using macros::EventKind;

// The order fixes the indexes of columns_: PaintRow and KeyCell count on 0 number, 1 device, 2
// action and 3 key.
constexpr std::array<std::string_view, 4> kColumnElements = {
    "BUTTON_List_key_sequence_ex_No", "BUTTON_List_key_sequence_ex_Device",
    "BUTTON_List_key_sequence_ex_Action", "BUTTON_List_key_sequence_ex_Key"};
constexpr std::string_view kListElement = "BUTTON_List_key_sequence_ex";
constexpr int kKeyTextIndent = 4;

// A selected row: each channel becomes (channel * 172 + tint * 84) / 256.
void Tint(QImage& row) {
    // The weights 172 and 84 add up to 256, so a channel can't exceed 255. Black becomes (54, 66,
    // 78), and a white pixel's blue becomes 250.
    constexpr int kTint[3] = {166, 202, 240};
    for (int y = 0; y < row.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit image, which is why both kinds of row background
        // are Format_RGB32.
        auto* line = reinterpret_cast<QRgb*>(row.scanLine(y));
        for (int x = 0; x < row.width(); ++x) {
            const QRgb c = line[x];
            line[x] =
                qRgb((qRed(c) * 172 + kTint[0] * 84) / 256, (qGreen(c) * 172 + kTint[1] * 84) / 256,
                     (qBlue(c) * 172 + kTint[2] * 84) / 256);
        }
    }
}

// The skin's right and bottom edges are exclusive while QRect's corner points are inclusive, hence
// the -1: left 10 and right 30 give a width of 20.
QRect ElementRect(const skin::SkinButton* e) {
    const skin::Rect& r = e->main.rect;
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

EventListView::EventListView(macros::EventList& events, QWidget* parent)
    : QWidget(parent), events_(events), scroll_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("eventList"));
    // Qt doesn't clear the widget before painting, so paintEvent has to cover the whole height,
    // including the space below the last event.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab only: a click on a row leaves the focus where it is (the name or a delay being typed).
    setFocusPolicy(Qt::TabFocus);
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
}

bool EventListView::Attach(skin::SkinPage* page, Icons icons) {
    page_ = page;
    icons_ = std::move(icons);
    const skin::SkinButton* area = page ? page->FindElement(kListElement) : nullptr;
    // Both failure returns come before the page's elements are hidden and before this widget is
    // moved.
    if (area == nullptr) return false;
    const QRect areaRect = ElementRect(area);
    for (std::size_t i = 0; i < kColumnElements.size(); ++i) {
        const skin::SkinButton* e = page->FindElement(kColumnElements[i]);
        if (e == nullptr) return false;
        const QRect r = ElementRect(e);
        // Stored relative to the list area, which this widget will cover exactly, so x serves
        // directly as a widget coordinate.
        columns_[i] = {r.left() - areaRect.left(), r.width()};
        if (i == 0) rowHeight_ = r.height() > 0 ? r.height() : 16;
    }
    page->SetElementVisible(kListElement, false);
    page->SetElementVisible(kColumnElements, false);
    // every row shows the background of the area's second row
    background_ = page->PagePicture(QRect(areaRect.left(), areaRect.top() + rowHeight_,
                                          areaRect.width(), rowHeight_))
                      .convertToFormat(QImage::Format_RGB32);
    setGeometry(areaRect);
    show();
    raise();
    // The scroll range depends on the height just set and on the row height, so it is computed
    // last.
    Reload();
    return true;
}

bool EventListView::SkinScrollBar(const QString& picturePath) {
    if (!skin::AttachSkinScrollBar(scroll_, picturePath)) return false;
    // The skinned bar may have another size hint, so its width is taken again.
    PlaceScrollBar();
    return true;
}

void EventListView::PlaceScrollBar() {
    const int w = scroll_->sizeHint().width();
    scroll_->setGeometry(width() - w, 0, w, height());
}

void EventListView::resizeEvent(QResizeEvent*) {
    PlaceScrollBar();
    Reload();
}

int EventListView::VisibleRows() const {
    // Counts whole rows only: a height of 100 with rows of 16 gives 6, though paintEvent also
    // draws the partial seventh. The result is at least 1, even before the widget has a useful
    // size.
    return std::max(1, height() / std::max(1, rowHeight_));
}

void EventListView::Reload() {
    // With 20 events and 6 visible rows the last top row is 14, which keeps the final page full.
    // When events were removed, setRange also pulls a top row that is now too large back into
    // range.
    scroll_->setRange(0, std::max(0, events_.Count() - VisibleRows()));
    scroll_->setPageStep(VisibleRows());
    update();
}

int EventListView::TopRow() const {
    return scroll_->value();
}

void EventListView::SetTopRow(int row) {
    // The scroll bar clamps the value, so callers may pass a row before the start or past the end.
    scroll_->setValue(row);
}

void EventListView::ShowRow(int row, bool centre) {
    if (row < 0) return;
    // With 6 visible rows, showing row 10 centred asks for top row 7. Otherwise the list moves no
    // further than needed: coming from above, top row 5 puts row 10 at the bottom.
    if (centre)
        SetTopRow(row - VisibleRows() / 2);
    else if (row < TopRow())
        SetTopRow(row);
    else if (row >= TopRow() + VisibleRows())
        SetTopRow(row - VisibleRows() + 1);
}

int EventListView::RowAt(const QPoint& pos) const {
    const int row = TopRow() + pos.y() / std::max(1, rowHeight_);
    // The space below the last event belongs to no row and gives -1.
    return row < events_.Count() ? row : -1;
}

QRect EventListView::KeyCell(int row) const {
    // A row scrolled out of view gives a rectangle outside the widget.
    return QRect(columns_[3].x, (row - TopRow()) * rowHeight_, columns_[3].width, rowHeight_);
}

// Expects a valid index. Drawing is relative to the row image, so y starts at 0 whatever the row's
// place in the list.
void EventListView::PaintRow(QImage& row, int index) const {
    const macros::MacroEvent& event = events_.At(index);
    QPainter p(&row);
    p.setPen(page_ ? QColor(0xE6, 0xEC, 0xF2) : Qt::white);
    p.setFont(font());
    const auto cell = [&](int c) {
        return QRect(columns_[static_cast<std::size_t>(c)].x, 0,
                     columns_[static_cast<std::size_t>(c)].width, rowHeight_);
    };
    p.drawText(cell(0), Qt::AlignCenter, QString::number(index + 1));
    const bool key = event.kind == EventKind::KeyPress || event.kind == EventKind::KeyRelease;
    const bool delay = event.kind == EventKind::Delay;
    const QImage& device = key ? icons_.keyboard : delay ? icons_.delay : icons_.mouse;
    const bool press = event.kind == EventKind::KeyPress || event.kind == EventKind::MousePress;
    const QImage& action = delay ? icons_.delayAction : press ? icons_.down : icons_.up;
    for (const auto& [c, icon] : {std::pair{1, &device}, std::pair{2, &action}}) {
        const QRect r = cell(c);
        const QSize size = icon->deviceIndependentSize().toSize();  // a page's pixels
        // An icon larger than its cell is left out, not cut or scaled.
        if (icon->isNull() || r.width() < size.width() || rowHeight_ < size.height()) continue;
        p.drawImage(r.left() + (r.width() - size.width()) / 2, (rowHeight_ - size.height()) / 2,
                    *icon);
    }
    const QRect text = cell(3).adjusted(kKeyTextIndent, 0, 0, 0);
    p.setClipRect(text);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(QString::fromStdString(event.text), Qt::ElideRight,
                                          text.width()));
    // The painter must be finished before Tint writes to the image's pixels directly. Tinting last
    // also colours the icons and the text.
    p.end();
    if (event.selected) Tint(row);
}

void EventListView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int listWidth = width() - (scroll_->isVisible() ? scroll_->width() : 0);
    // Runs on past the last event so that empty rows get the background too. It ends because
    // Attach and the initial value keep rowHeight_ positive.
    for (int y = 0, index = TopRow(); y < height(); y += rowHeight_, ++index) {
        QImage row = background_.isNull() ? QImage(width(), rowHeight_, QImage::Format_RGB32)
                                          : background_.copy();
        if (background_.isNull()) row.fill(Qt::black);
        if (index < events_.Count() && rowHeight_ > 0) PaintRow(row, index);
        const qreal ratio = row.devicePixelRatio();
        // The source rectangle is in image pixels: at a ratio of 2, a row of 200 by 16 is read
        // from 400 by 32 pixels.
        p.drawImage(QRectF(0, y, listWidth, rowHeight_), row,
                    QRectF(0, 0, listWidth * ratio, rowHeight_ * ratio));
        if (index == cursor_ && hasFocus()) {
            p.setPen(QPen(Qt::white, 1, Qt::DotLine));
            // The half-pixel inset centres the one-pixel pen on pixels, keeping the frame inside
            // its row.
            p.drawRect(QRectF(0.5, y + 0.5, listWidth - 1.0, rowHeight_ - 1.0));
        }
    }
}

void EventListView::keyPressEvent(QKeyEvent* event) {
    const int count = events_.Count();
    // One row less than a full page, so that a row of the old view stays visible.
    const int page = std::max(1, VisibleRows() - 1);
    // The cursor may be stale after events were removed; the first selected row then takes its
    // place, or -1 if there is none.
    const int from = cursor_ >= 0 && cursor_ < count ? cursor_ : events_.FirstSelected();
    int row = from;
    switch (event->key()) {
        case Qt::Key_Up:
            row = from - 1;
            break;
        case Qt::Key_Down:
            row = from + 1;
            break;
        case Qt::Key_PageUp:
            row = from - page;
            break;
        case Qt::Key_PageDown:
            row = from + page;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = count - 1;
            break;
        default:
            event->ignore();
            return;
    }
    // Besides having nowhere to move, an empty list would give std::clamp an upper bound of -1,
    // below its lower bound.
    if (count == 0) return;
    // With no row to move from, a move starts at the first row.
    const bool relative = event->key() != Qt::Key_Home && event->key() != Qt::Key_End;
    // Moves past an end stop there: Page Up by 5 from row 2 gives -3, clamped to 0.
    cursor_ = std::clamp(from < 0 && relative ? 0 : row, 0, count - 1);
    if ((event->modifiers() & Qt::ShiftModifier) && anchor_ >= 0 && anchor_ < count) {
        // The range is rebuilt from the fixed anchor, so it can shrink as well as grow: with
        // anchor 3, moving the cursor from 6 to 5 leaves 3 to 5 selected.
        events_.SelectOnly(-1);
        for (int i = std::min(anchor_, cursor_); i <= std::max(anchor_, cursor_); ++i)
            events_.SetSelected(i, true);
    } else {
        events_.SelectOnly(cursor_);
        anchor_ = cursor_;
    }
    ShowRow(cursor_, false);
    update();
    emit selectionChanged();
}

void EventListView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Gives the dotted mark a valid row when the list has events; the selection is left as it is.
    if (cursor_ < 0 || cursor_ >= events_.Count()) cursor_ = std::max(0, events_.FirstSelected());
    update();
}

void EventListView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void EventListView::mousePressEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (row < 0) return;
        // A right click inside a multiple selection keeps it, so the popup can act on all of it;
        // elsewhere the clicked row replaces it.
        if (!events_.IsSelected(row)) events_.SelectOnly(row);
        anchor_ = row;
        update();
        // Emitted before contextRequested, so listeners know the new selection when the popup is
        // asked for.
        emit selectionChanged();
        emit contextRequested(row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    emit clicked();
    const auto mods = event->modifiers();
    if (row < 0) {
        // A plain click below the rows clears the selection; with Ctrl or Shift held it is kept.
        if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier))) events_.SelectOnly(-1);
    } else if (mods & Qt::ShiftModifier && anchor_ >= 0) {
        // Shift alone replaces the selection with the range from the anchor; Ctrl with Shift adds
        // the range to it. The anchor stays put for the next Shift click.
        if (!(mods & Qt::ControlModifier)) events_.SelectOnly(-1);
        for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i)
            events_.SetSelected(i, true);
    } else if (mods & Qt::ControlModifier) {
        events_.SetSelected(row, !events_.IsSelected(row));
        anchor_ = row;
    } else {
        events_.SelectOnly(row);
        anchor_ = row;
    }
    // Keyboard moves continue from the clicked row.
    if (row >= 0) cursor_ = row;
    update();
    emit selectionChanged();
}

void EventListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && events_.At(row).kind == EventKind::Delay)
        emit delayDoubleClicked(row);
}

void EventListView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, which makes 3 rows; a positive delta scrolls towards the
    // start.
    SetTopRow(TopRow() - event->angleDelta().y() / 40);
}

}  // namespace vt
