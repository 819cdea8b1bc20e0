/*
 * Draws and runs the colour picker: a hue and saturation field, a brightness bar and three number
 * edits that all show one colour. A pick on the field or bar sets the colour from the three
 * positions, and typing in an edit replaces one RGB channel; both then bring the other controls
 * into line and call the owner's handlers. Setting a colour from outside updates the controls
 * without calling the handlers. A flag blocks the group's own updates from being handled as input.
 */
#include "ui/controls/colour_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "skin/center_edit.h"
#include "skin/skin_colour.h"

namespace vt {

namespace {

constexpr int kArrowWidth = 5;
// Laid over a disabled field or bar: two thirds of the way to the dark grey of disabled fields.
const QColor kDisabledVeil(0x2A, 0x2E, 0x33, 170);

int Fit(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

}  // namespace

// ---- ColourField -----------------------------------------------------------------------------

ColourField::ColourField(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ColourField::SetHueSaturation(int hue, int saturation) {
    hue_ = Fit(hue, 0, 359);
    saturation_ = Fit(saturation, 0, 255);
    update();
}

void ColourField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    // The field is drawn at full brightness, since the third HSV component belongs to the bar.
    QImage field(w, h, QImage::Format_RGB32);
    // Reversed axes: hue falls from left to right, saturation from top to bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            field.setPixel(x, y,
                           QColor::fromHsv(359 - x * 359 / std::max(1, w - 1),
                                           255 - y * 255 / std::max(1, h - 1), 255)
                               .rgb());
    p.drawImage(0, 0, field);
    // The reverse of PickAt, so the cross lands where the pick was made, give or take rounding: in
    // a field 360 wide, hue 359 is at x = 0 and hue 0 at x = 359.
    const int cx = (359 - hue_) * (w - 1) / 359;
    const int cy = (255 - saturation_) * (h - 1) / 255;
    p.setPen(Qt::white);
    p.drawLine(cx - 5, cy, cx + 5, cy);
    p.drawLine(cx, cy - 5, cx, cy + 5);
    if (!isEnabled()) p.fillRect(rect(), kDisabledVeil);
}

// Turns a position into hue and saturation and reports them. Positions outside the widget, as in a
// drag past its edge, are held to the border. In a field 181 wide, x = 90 gives 359 - 90 * 359 /
// 180 = 180. The minimum size of 2 avoids dividing by zero.
void ColourField::PickAt(QPoint pos) {
    const int w = std::max(2, width());
    const int h = std::max(2, height());
    SetHueSaturation(359 - Fit(pos.x(), 0, w - 1) * 359 / (w - 1),
                     255 - Fit(pos.y(), 0, h - 1) * 255 / (h - 1));
    emit picked(hue_, saturation_);
}

void ColourField::mousePressEvent(QMouseEvent* event) {
    PickAt(event->position().toPoint());
}

void ColourField::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) PickAt(event->position().toPoint());
}

// ---- ColourTrackBar --------------------------------------------------------------------------

ColourTrackBar::ColourTrackBar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ColourTrackBar::SetHueSaturation(int hue, int saturation) {
    hue_ = hue;
    saturation_ = saturation;
    update();
}

// Emits nothing, so code can set the bar without starting a pick; only PickAt reports a move.
void ColourTrackBar::SetValue(int value) {
    value_ = Fit(value, 0, 255);
    update();
}

void ColourTrackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The strips left free on both sides hold the arrows that mark the value.
    const QRect bar(kArrowWidth, 0, std::max(1, width() - 2 * kArrowWidth), height());
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, QColor::fromHsv(hue_, saturation_, 255));
    g.setColorAt(1, Qt::black);
    p.fillRect(bar, g);
    // Value 255 is at the top and 0 at the bottom, matching the gradient, which runs from the full
    // colour down to black.
    const int y = (255 - value_) * std::max(0, height() - 1) / 255;
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(
        QPolygon({QPoint(0, y - kArrowWidth), QPoint(kArrowWidth, y), QPoint(0, y + kArrowWidth)}));
    const int r = width() - 1;
    p.drawPolygon(QPolygon(
        {QPoint(r, y - kArrowWidth), QPoint(r - kArrowWidth, y), QPoint(r, y + kArrowWidth)}));
    if (!isEnabled()) p.fillRect(rect(), kDisabledVeil);
}

void ColourTrackBar::PickAt(int y) {
    const int h = std::max(2, height());
    SetValue(255 - Fit(y, 0, h - 1) * 255 / (h - 1));
    emit moved(value_);
}

void ColourTrackBar::mousePressEvent(QMouseEvent* event) {
    PickAt(event->position().toPoint().y());
}

void ColourTrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) PickAt(event->position().toPoint().y());
}

// ---- ColourPanelGroup -------------------------------------------------------------------------

ColourPanelGroup::ColourPanelGroup(QWidget* owner, ColourHandler onColour, EditHandler onEdit)
    : QObject(owner),
      panel_(new ColourField(owner)),
      trackBar_(new ColourTrackBar(owner)),
      onColour_(std::move(onColour)),
      onEdit_(std::move(onEdit)) {
    // The widgets are children of the owner, which deletes them, and start hidden; the group
    // itself never shows them.
    panel_->hide();
    trackBar_->hide();
    connect(panel_, &ColourField::picked, this, [this] { FromPicker(); });
    connect(trackBar_, &ColourTrackBar::moved, this, [this] { FromPicker(); });
    for (int c = 0; c < 3; ++c) {
        auto* edit = new skin::CenterEdit(owner);
        edit->hide();
        edit->setMaxLength(3);
        // Allows an empty edit and up to three digits, so 300 can still be typed; FromEdit brings
        // it down to 255.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edit));
        // Qt emits textEdited for typing but not for setText, so writing an edit from code does
        // not come back through here.
        connect(edit, &QLineEdit::textEdited, this, [this, c] { FromEdit(c); });
        edits_[static_cast<std::size_t>(c)] = edit;
    }
    ShowColour(true);
}

// Returns -1 for text that is no number. `shown` is written only when the value had to be limited:
// "300" returns 255 and sets it to "255", while "007" returns 7 and leaves the text as typed.
int ColourPanelGroup::ClampedValue(const QString& text, QString* shown) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return -1;
    const int held = Fit(value, 0, 255);
    if (shown && held != value) *shown = QString::number(held);
    return held;
}

void ColourPanelGroup::SetColour(std::uint32_t colour) {
    colour_ = skin::ToQColor(colour);
    ShowColour(true);
}

std::uint32_t ColourPanelGroup::Colour() const {
    return skin::FromQColor(colour_);
}

// Reads all three positions again, whichever control moved. The colour is built from HSV, so the
// hue survives even at value 0, where RGB would be plain black.
void ColourPanelGroup::FromPicker() {
    if (updating_) return;
    colour_ = QColor::fromHsv(panel_->Hue(), panel_->Saturation(), trackBar_->Value());
    trackBar_->SetHueSaturation(panel_->Hue(), panel_->Saturation());
    ShowColour(true);
    if (onColour_) onColour_(Colour());
}

void ColourPanelGroup::FromEdit(int channel) {
    if (updating_) return;
    skin::CenterEdit* edit = edits_[static_cast<std::size_t>(channel)];
    QString shown = edit->text();
    // Text that is no number (an emptied edit) counts as 0 and is left as typed.
    const int value = std::max(0, ClampedValue(edit->text(), &shown));
    if (shown != edit->text()) edit->setText(shown);
    int rgb[3] = {colour_.red(), colour_.green(), colour_.blue()};
    rgb[channel] = value;
    colour_ = QColor(rgb[0], rgb[1], rgb[2]);
    // The edits are left out so that the text being typed is not rewritten under the cursor.
    ShowColour(false);
    // The channel is reported before the whole colour, so a handler for the colour runs when the
    // edit has already been dealt with.
    if (onEdit_) onEdit_(channel, value);
    if (onColour_) onColour_(Colour());
}

void ColourPanelGroup::ShowColour(bool edits) {
    updating_ = true;
    // Qt gives a hue of -1 for greys, which have none; the field and the gradient need a valid
    // one, so 0 is used.
    const int hue = std::max(0, colour_.hsvHue());
    panel_->SetHueSaturation(hue, colour_.hsvSaturation());
    trackBar_->SetHueSaturation(hue, colour_.hsvSaturation());
    trackBar_->SetValue(colour_.value());
    if (edits) {
        const int rgb[3] = {colour_.red(), colour_.green(), colour_.blue()};
        for (int c = 0; c < 3; ++c)
            edits_[static_cast<std::size_t>(c)]->setText(QString::number(rgb[c]));
    }
    updating_ = false;
}

}  // namespace vt
