// The colour dialog's element clicks, panel and edit changes, and how the page shows the working
// copy.

#include <QGuiApplication>
#include <algorithm>

#include "platform/colour.h"
#include "skin/center_edit.h"
#include "ui/colour/colour_dialog.h"
#include "ui/colour/colour_dialog_names.h"
#include "ui/controls/colour_panel.h"

namespace vt {

using namespace colour_dialog;

namespace {

// Colours are held as 0x00BBGGRR, so channel 0 is red in the low byte, 1 green and 2 blue:
// Channel(0x00BF4010, 1) shifts by 8 and gives 0x40, which is 64.
int Channel(std::int32_t colour, int channel) {
    return static_cast<int>((static_cast<std::uint32_t>(colour) >> (8 * channel)) & 0xFF);
}

}  // namespace

// Looks the element's name up in one name table after another and returns at the first hit. The
// index found is itself the value to store or the channel or cell to act on, so the order of the
// tables' entries is part of this logic.
void ColourDialog::SkinClick(skin::SkinButton* element) {
    if (!element || !skin_) return;
    const std::string_view name = element->name;
    if (skin::IndexOfName(name, kOkNames) >= 0) {
        done(QDialog::Accepted);
        return;
    }
    if (skin::IndexOfName(name, kCancelNames) >= 0) {
        done(QDialog::Rejected);
        return;
    }
    // Index 0 is the standard page and 1 the custom page, so the index can be stored as the flag.
    // The full refresh is needed because the page decides which cells and bars are enabled.
    if (const int page = skin::IndexOfName(name, kPageRadios); page >= 0) {
        working_.customPage = static_cast<std::uint8_t>(page);
        Refresh(true);
        return;
    }
    if (const int cell = skin::IndexOfName(name, kStandardCells); cell >= 0) {
        working_.standardIndex = static_cast<std::uint8_t>(cell);
        Refresh(true);
        return;
    }
    if (const int channel = skin::IndexOfName(name, kChannelBars); channel >= 0) {
        SetChannel(channel, element->trackPosition);
        return;
    }
    if (const int channel = skin::IndexOfName(name, kChannelCaptions); channel >= 0) {
        SetChannel(channel, element->spinValue);
        return;
    }
    if (const int cell = skin::IndexOfName(name, kUserCells); cell >= 0) {
        UserCellClicked(cell);
        return;
    }
    // Right is button 0 and Left is 1. With side arrows they store 0 and 1; with up/down arrows
    // the XOR swaps them to 1 and 0. RefreshDirection does the reverse mapping, so the two must
    // change together.
    if (const int button = skin::IndexOfName(name, kDirections); button >= 0) {
        working_.direction =
            static_cast<std::uint8_t>((working_.directionVertical ? 1 : 0) ^ button);
        RefreshDirection();
        SendPreview();
        return;
    }
    if (name == kAppend) {
        // Appending needs a chosen user cell that can hold a colour. Before any cell is chosen
        // (-1), or on the special ninth one, the click only disables the button.
        if (userCell_ < 0 || (working_.hasSpecialCell && userCell_ == UserColours::kVisible - 1)) {
            skin_->SetElementEnabled(kAppend, false);
            return;
        }
        // Only the stored cell changes, not the working colour, so no preview is sent.
        userColours_.Set(userCell_, static_cast<std::uint32_t>(working_.colour));
        Refresh(false);
        return;
    }
    if (name == kPlayTimeBox) {
        // The partial refresh copies the box's value into the play time edit, which keeps the two
        // controls in step.
        working_.playTime = element->spinValue;
        Refresh(false);
        SendPreview();
        return;
    }
    if (name == kSpeedBar || name == kBrightBar) {
        (name == kSpeedBar ? working_.speed : working_.bright) = element->trackPosition;
        SendPreview();
    }
}

// Replaces one byte of the working colour and leaves the other two: with 0x00112233, channel 1 and
// value 0x80 the result is 0x00118033. The mask on the value keeps a larger number from spilling
// into the next channel.
void ColourDialog::SetChannel(int channel, int value) {
    const int shift = 8 * channel;
    const auto colour = static_cast<std::uint32_t>(working_.colour);
    working_.colour = static_cast<std::int32_t>((colour & ~(0xFFu << shift)) |
                                                static_cast<std::uint32_t>(value & 0xFF) << shift);
    // A full refresh, because the colour panel has to follow a change made by a bar, caption or
    // edit.
    Refresh(true);
    SendPreview();
}

// A plain click takes the cell's colour as the working colour; a Ctrl click stores the working
// colour in the cell. Either way the cell becomes the one that kAppend writes to.
void ColourDialog::UserCellClicked(int cell) {
    const bool special = working_.hasSpecialCell && cell == UserColours::kVisible - 1;
    const bool ctrl =
        ctrlHeld ? ctrlHeld() : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    if (ctrl && special) {
        // The special entry holds no colour: nothing is stored and nothing changes.
        ShowUserCells();
        skin_->Present();
        return;
    }
    const bool stored = ctrl;
    // The store has to come before the cell is read below: the read then gives back the working
    // colour, and a Ctrl click leaves it as it was.
    if (stored) userColours_.Set(cell, static_cast<std::uint32_t>(working_.colour));
    // Choosing an ordinary cell also clears the special choice, which makes the colour controls
    // usable again in Refresh.
    if (working_.hasSpecialCell) working_.specialChosen = special ? 1 : 0;
    userCell_ = cell;
    skin_->SetElementEnabled(kAppend, !special);
    // The special entry stands for something the device does; the colour stays for later.
    if (!special) working_.colour = static_cast<std::int32_t>(userColours_.Colour(cell));
    Refresh(true);
    if (!stored) SendPreview();
}

void ColourDialog::PanelColour(std::uint32_t colour) {
    if (!working_.customPage) {
        // Only the custom page takes colours from the panel: it goes back to the colour.
        panel_->SetColour(static_cast<std::uint32_t>(working_.colour));
        return;
    }
    // A colour that is already held must not restart the timer or redraw the page.
    if (colour == static_cast<std::uint32_t>(working_.colour)) return;
    working_.colour = static_cast<std::int32_t>(colour);
    Refresh(false);
    // Starting a running QTimer begins its interval again, so a drag keeps pushing the preview
    // back instead of sending one for each move.
    previewTimer_.start();
}

void ColourDialog::PanelEdit(int channel, int value) {
    // Set while the dialog itself writes the edits, so its own text changes are not taken for
    // typing.
    if (writingEdits_) return;
    SetChannel(channel, std::clamp(value, 0, 255));
}

// Brings the typed time into the allowed range and writes the text back only if it had to change.
// With a range of 1 to 60, "75" becomes 60, and an empty edit counts as -1 and becomes 1.
// std::clamp needs playTimeMin to be no greater than playTimeMax.
void ColourDialog::PlayTimeEdited() {
    if (writingEdits_ || !playTimeEdit_) return;
    bool ok = false;
    const int typed = playTimeEdit_->text().toInt(&ok);
    const int value = std::clamp(ok ? typed : -1, working_.playTimeMin, working_.playTimeMax);
    if (!ok || value != typed) {
        writingEdits_ = true;
        playTimeEdit_->setText(QString::number(value));
        writingEdits_ = false;
    }
    working_.playTime = value;
    Refresh(false);
    SendPreview();
}

// Shows the working copy on the page. The partial form leaves the colour panel alone, which
// matters while the panel is the source of the change: a grey or black colour value carries no
// hue, so setting it again would lose the picked position.
void ColourDialog::Refresh(bool full) {
    if (!skin_) return;
    skin::SkinPage& page = *skin_;
    const bool special = working_.hasSpecialCell && working_.specialChosen;
    const bool custom = working_.customPage != 0;
    const std::int32_t colour = working_.colour;

    writingEdits_ = true;
    for (int c = 0; c < 3; ++c) {
        const auto i = static_cast<std::size_t>(c);
        page.SetTrackPosition(kChannelBars[i], Channel(colour, c));
        page.SetSpinValue(kChannelCaptions[i], Channel(colour, c), QString());
        // An edit being typed in keeps its text while it stands for the same number.
        skin::CenterEdit* edit = panel_ ? panel_->Edit(c) : nullptr;
        // At channel value 7 the text "007" stays, and at 0 an emptied edit stays empty, because
        // toInt gives 0 for text that is no number.
        if (edit && edit->text().toInt() != Channel(colour, c))
            edit->setText(QString::number(Channel(colour, c)));
    }
    writingEdits_ = false;
    const std::uint32_t rgb = ColourToRgb(static_cast<Colour>(colour));
    // Padded to six digits, so a value of 0xFF is shown as "0000FF".
    page.SetElementText(kRgbText, QStringLiteral("%1").arg(rgb, 6, 16, QChar('0')).toUpper());

    page.SetSwatchRainbow(kCurrentColour, special);
    if (!special)
        page.SetElementColour(kCurrentColour, static_cast<skin::Colour>(colour) & 0xFFFFFFu, -1,
                              false);
    if (panel_) {
        panel_->Panel()->setEnabled(!special);
        panel_->TrackBar()->setEnabled(!special);
        for (int c = 0; c < 3; ++c) panel_->Edit(c)->setEnabled(!special);
    }
    // The bars and captions need both the custom page and an ordinary entry, while the standard
    // cells below depend on the page alone.
    page.SetElementEnabled(kChannelBars, custom && !special);
    page.SetElementEnabled(kChannelCaptions, custom && !special);
    ShowUserCells();

    if (full) {
        if (panel_) panel_->SetColour(static_cast<std::uint32_t>(colour) & 0xFFFFFFu);
        page.SetElementChecked(kPageRadios[custom ? 1 : 0], true);
        // An index past the table checks the last cell, number 28. Only the display is limited;
        // the working copy keeps its index.
        const std::size_t standard =
            std::min<std::size_t>(working_.standardIndex, kStandardCells.size() - 1);
        page.SetElementChecked(kStandardCells[standard], true);
        page.SetElementEnabled(kStandardCells, !custom);
    }

    page.SetTrackPosition(kSpeedBar, working_.speed);
    // The special entry keeps the speed bar usable even when the record does not enable speed.
    page.SetElementEnabled(kSpeedBar, working_.speedEnabled || special);
    page.SetTrackPosition(kBrightBar, working_.bright);
    page.SetSpinValue(kPlayTimeBox, working_.playTime, QString());
    if (playTimeEdit_) {
        // Empty text is no number, not 0: an edit that shows nothing gets the time written.
        bool shown = false;
        if (playTimeEdit_->text().toInt(&shown) != working_.playTime || !shown) {
            writingEdits_ = true;
            playTimeEdit_->setText(QString::number(working_.playTime));
            writingEdits_ = false;
        }
    }
    RefreshDirection();
    page.Present();
}

void ColourDialog::RefreshDirection() {
    if (!skin_ || !working_.hasDirection) return;
    // Right stands for 0 with side arrows and for 1 with up/down arrows.
    const bool right = (working_.direction != 0) == (working_.directionVertical != 0);
    skin_->SetElementChecked(kDirections[right ? 0 : 1], true);
}

// Marks the chosen cell and draws the others unchecked; with userCell_ at -1 none is checked. It
// does not present the page, so callers do that afterwards, and they must have made sure that
// skin_ exists.
void ColourDialog::ShowUserCells() {
    skin::SkinPage& page = *skin_;
    for (int i = 0; i < UserColours::kVisible; ++i) {
        const auto name = kUserCells[static_cast<std::size_t>(i)];
        const bool special = working_.hasSpecialCell && i == UserColours::kVisible - 1;
        page.SetSwatchRainbow(name, special);
        if (!special) page.SetElementColour(name, userColours_.Colour(i) & 0xFFFFFFu, -1, false);
        page.SetElementChecked(name, i == userCell_);
    }
}

void ColourDialog::SendPreview() {
    // An immediate preview already carries the latest working copy, so a delayed one still waiting
    // is dropped.
    previewTimer_.stop();
    if (preview_) preview_(working_);
}

// Takes over only what the pushed record's own flags offer and redraws once if something differs.
// No preview is sent, since these values come from the device.
void ColourDialog::LiveUpdate(const ColourDialogSettings& pushed) {
    if (!skin_) return;
    bool changed = false;
    auto take = [&changed](std::int32_t& field, std::int32_t value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    if (pushed.brightEnabled) take(working_.bright, pushed.bright);
    if (pushed.speedEnabled) take(working_.speed, pushed.speed);
    if (pushed.hasDirection && pushed.direction != working_.direction) {
        working_.direction = pushed.direction;
        changed = true;
    }
    if (changed) Refresh(false);
}

}  // namespace vt
