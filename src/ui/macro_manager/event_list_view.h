#pragma once
// EventListView: the drawn, multi-select list of a macro's events. Its geometry comes from the
// macro manager page's list elements (the list area and its four columns, the row height from
// the number column); each row shows the background of the list area's second row, the 1-based
// number, the device and action icons and the event's text, and a selected row is tinted. Tab
// reaches it: the arrows, Home, End and the page keys move a dotted row mark and select that row
// (with Shift, the rows from the anchor to it).

#include <QImage>
#include <QWidget>
#include <array>

#include "macros/event_list.h"
#include "skin/skin_page.h"

class QScrollBar;

namespace vt {

class EventListView : public QWidget {
    Q_OBJECT
  public:
    // Icons by EventKind: device column and action column.
    struct Icons {
        QImage keyboard, delay, mouse;
        QImage down, up, delayAction;
    };

    EventListView(macros::EventList& events, QWidget* parent);

    // Takes the list area and columns from `page` (whose elements are then hidden) and places
    // itself over the area. False when the page lacks them.
    bool Attach(skin::SkinPage* page, Icons icons);
    // Draws the scroll bar from the skin's scroll bar picture; false when it is unusable.
    bool SkinScrollBar(const QString& picturePath);
    // The rows changed: the scroll range follows and the list repaints.
    void Reload();
    int RowHeight() const { return rowHeight_; }
    int TopRow() const;
    void SetTopRow(int row);
    // Scrolls so that `row` is visible (centred when `centre`).
    void ShowRow(int row, bool centre);
    int RowAt(const QPoint& pos) const;
    // The rectangle of the key column of `row`, in this widget's coordinates.
    QRect KeyCell(int row) const;

  signals:
    void selectionChanged();
    void contextRequested(int row, QPoint globalPos);
    void delayDoubleClicked(int row);
    // A plain click, before it changes the selection.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Column {
        int x = 0;
        int width = 0;
    };
    void PlaceScrollBar();
    void PaintRow(QImage& row, int index) const;
    int VisibleRows() const;

    macros::EventList& events_;
    skin::SkinPage* page_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    Icons icons_;
    QImage background_;  // one row of the list area's background
    int rowHeight_ = 16;
    std::array<Column, 4> columns_{};  // number, device, action, key
    int anchor_ = -1;
    int cursor_ = -1;  // the row the keys move from
};

}  // namespace vt
