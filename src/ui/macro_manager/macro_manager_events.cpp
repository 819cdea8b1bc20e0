// The macro manager's event list: its popup, the list elements, the in-place delay editor and
// the insert pages. Every change is committed to the selected macro at once.

#include <QColor>
#include <QLineEdit>
#include <QMenu>

#include "skin/center_edit.h"
#include "skin/skin_colour.h"
#include "skin/skin_popup_menu.h"
#include "ui/lang/lang_text.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/fitted_captions.h"
#include "ui/macro_manager/macro_manager_elements.h"
#include "ui/macro_manager/macro_manager_window.h"
#include "ui/pages/view/page_services.h"

namespace vt {

namespace {

using macros::EventKind;
using macros::MouseAction;

constexpr skin::Colour kWhite = 0xFFFFFF;
// The array index is the insert mode, and the same number sits in each insertMenu_ action's data.
// ChooseInsertMode clamps its mode to 0..3 before reading here, so a fifth mode needs a fifth row
// and a wider clamp.
constexpr int kInsertModeRows[4] = {157, 158, 323, 324};

// The in-place delay editor in the colours of the skin's popup menus.
QString DelayEditorStyleSheet() {
    // The %2 marker stands twice in the sheet and arg fills both with one colour, so marked and
    // plain digits differ only by the fill behind them.
    const skin::PopupMenuColours look;
    const auto css = [](skin::Colour c) { return skin::ToQColor(c).name(); };
    return QStringLiteral(
               "QLineEdit { background: %1; color: %2; border: 1px solid %3; "
               "selection-background-color: %4; selection-color: %2; }")
        .arg(css(look.background), css(look.highlightedText), css(look.frame),
             css(look.highlightFill));
}

}  // namespace

// Runs once, from the constructor. eventMenu_ stays empty here because ShowEventMenu fills it anew
// at each opening, while insertMenu_ gets its four actions now and their captions in InsertClick.
void MacroManagerWindow::BuildEventMenus() {
    eventMenu_ = new QMenu(this);
    eventMenu_->setObjectName(QStringLiteral("eventPopup"));
    // its submenus are its children and take the same look
    eventMenu_->setStyleSheet(skin::PopupMenuStyleSheet({}));
    // One connection serves the mouse submenus too, since Qt also emits triggered on the menu a
    // submenu was opened from. The action's data carries the command number.
    connect(eventMenu_, &QMenu::triggered, this,
            [this](QAction* action) { EventCommand(action->data().toInt()); });
    insertMenu_ = new QMenu(this);
    insertMenu_->setObjectName(QStringLiteral("insertModePopup"));
    for (int mode = 0; mode < 4; ++mode) insertMenu_->addAction(QString())->setData(mode);

    connect(eventView_, &EventListView::contextRequested, this,
            [this](int, QPoint globalPos) { ShowEventMenu(globalPos); });
    connect(eventView_, &EventListView::delayDoubleClicked, this,
            [this](int row) { OpenDelayEditor(row); });
    connect(eventView_, &EventListView::selectionChanged, this, [this] { UpdateEnables(); });
    // This fires for plain clicks with no editor open as well; CloseDelayEditor then returns at
    // once.
    connect(eventView_, &EventListView::clicked, this, [this] { CloseDelayEditor(true); });
    delayEditor_ = new skin::CenterEdit(this);
    delayEditor_->setObjectName(QStringLiteral("delayEditor"));
    delayEditor_->setContextMenuPolicy(Qt::NoContextMenu);
    delayEditor_->setStyleSheet(DelayEditorStyleSheet());
    // Return, Escape and loss of focus in the editor are handled in eventFilter.
    delayEditor_->installEventFilter(this);
    delayEditor_->hide();
}

// Opens only with a macro selected, no recording running and at least one event chosen. Commands
// that need a single position are offered for exactly one chosen event, and those that add events
// only below kMaxEvents.
void MacroManagerWindow::ShowEventMenu(QPoint globalPos) {
    const int chosen = events_.SelectedCount();
    const int first = events_.FirstSelected();
    if (store_.Selection() < 0 || recorder_.Recording() || first < 0) return;
    const bool one = chosen == 1;
    const bool room = events_.Count() < macros::EventList::kMaxEvents;
    eventMenu_->clear();
    const auto add = [&](int command, bool visible) {
        if (visible) eventMenu_->addAction(LangText(command))->setData(command);
    };
    add(kCmdRecordBefore, one && room);
    add(kCmdRecordAfter, one && room);
    add(kCmdInsertDelay, one && room);
    if (one && room) {
        QMenu* mouse = eventMenu_->addMenu(LangText(160));
        // Button and action are packed into one command number as base + b * 3 + action. Button 1
        // with action 2 gives base + 5, which EventCommand unpacks as 5 / 3 = 1 and 5 % 3 = 2. The
        // factor must stay equal to the number of actions in both places.
        for (int b = 0; b < static_cast<int>(kPopupButtons.size()); ++b) {
            QMenu* button = mouse->addMenu(LangText(163 + b));
            for (int action = 0; action < 3; ++action)
                button->addAction(LangText(168 + action))->setData(kCmdMouseBase + b * 3 + action);
        }
    }
    add(kCmdEditDelay, one && events_.At(first).kind == EventKind::Delay);
    add(kCmdDelete, chosen >= 1);
    eventMenu_->popup(globalPos);
}

void MacroManagerWindow::EventCommand(int command) {
    const int first = events_.FirstSelected();
    // Everything from kCmdMouseBase upward is read as a mouse insertion, so the plain commands
    // must keep numbers below it.
    if (command >= kCmdMouseBase) {
        const int b = (command - kCmdMouseBase) / 3;
        const auto action = static_cast<MouseAction>((command - kCmdMouseBase) % 3);
        if (b < static_cast<int>(kPopupButtons.size()) &&
            events_.InsertMouse(first, kPopupButtons[static_cast<std::size_t>(b)], action))
            EventsChanged();
        return;
    }
    switch (command) {
        case kCmdRecordBefore:
        case kCmdRecordAfter:
            // With row 4 chosen, recording before passes 4 and recording after passes 5; with no
            // row chosen both pass -1.
            StartRecording(first < 0 ? -1 : first + (command == kCmdRecordAfter ? 1 : 0), false);
            break;
        case kCmdInsertDelay:
            InsertDelayAtSelection();
            break;
        case kCmdEditDelay:
            OpenDelayEditor(first);
            break;
        case kCmdDelete:
            DeleteEvents();
            break;
        default:
            break;
    }
}

// The common end of an edit to the events: the list goes to the store first, then the view and the
// buttons are brought in line with it.
void MacroManagerWindow::EventsChanged() {
    Commit();
    eventView_->Reload();
    UpdateEnables();
}

void MacroManagerWindow::InsertDelayAtSelection() {
    const int row = events_.FirstSelected();
    if (row < 0 || !events_.Insert(row, macros::DelayEvent(20))) return;
    // The new delay took the chosen row's place and pushed that event down, so it is selected
    // under the same number. The view has to be reloaded before OpenDelayEditor asks it for the
    // cell.
    events_.SelectOnly(row);
    EventsChanged();
    OpenDelayEditor(row);
}

void MacroManagerWindow::OpenDelayEditor(int row) {
    if (row < 0 || row >= events_.Count() || events_.At(row).kind != EventKind::Delay) return;
    // A row of 0 or more here is what marks the editor as open for the other methods.
    delayEditorRow_ = row;
    // Scroll first: the cell's rectangle is read from the view right after and must be that of a
    // visible row.
    eventView_->ShowRow(row, false);
    const QRect cell = eventView_->KeyCell(row);
    delayEditor_->setFont(eventView_->font());
    // The editor may be taller than the row and is centred on it. A cell 20 high with a size hint
    // of 22 gives max(26, 22) = 26, and the shift (20 - 26) / 2 = -3 leaves 3 pixels over on each
    // side.
    const int height = std::max(cell.height() + 6, delayEditor_->sizeHint().height());
    // The editor is a child of the window and not of the list, hence the mapping of the cell's
    // corner.
    delayEditor_->setGeometry(
        QRect(eventView_->mapTo(this, cell.topLeft()), QSize(cell.width(), height))
            .translated(0, (cell.height() - height) / 2));
    delayEditor_->setText(QString::fromStdString(events_.At(row).text));
    delayEditor_->show();
    delayEditor_->raise();
    delayEditor_->setFocus();
    delayEditor_->selectAll();
    UpdateEnables();
}

void MacroManagerWindow::CloseDelayEditor(bool keep) {
    if (delayEditorRow_ < 0) return;
    const int row = delayEditorRow_;
    // Cleared before the editor is hidden: hiding a focused widget takes its focus away, and
    // eventFilter answers that by calling here again. The second call finds -1 and returns.
    delayEditorRow_ = -1;
    // Dropping the edit parses the event's own text again, so both ways run through the same
    // SetDelay and commit.
    const QString text = keep ? delayEditor_->text() : QString::fromStdString(events_.At(row).text);
    delayEditor_->hide();
    events_.SetDelay(row, macros::ParseDelayText(text.toStdString()));
    EventsChanged();
}

void MacroManagerWindow::DeleteEvents() {
    if (events_.DeleteSelected()) EventsChanged();
}

void MacroManagerWindow::DeleteAllEvents() {
    if (events_.Count() == 0 || !confirm(LangText(192), QString())) return;
    events_.Clear();
    EventsChanged();
}

void MacroManagerWindow::MoveEvents(int direction) {
    if (!events_.MoveSelected(direction)) return;
    // Follows the leading edge of the block: its first row when moving up, its last when moving
    // down.
    eventView_->ShowRow(direction < 0 ? events_.FirstSelected() : events_.LastSelected(), false);
    EventsChanged();
}

void MacroManagerWindow::ToggleInsertPage() {
    ShowInsertPage(!insertShown_);
}

// Closing is more than hiding: a running recording is ended and the macro gets back the settings
// held in the snapshot. Asking for the state already shown does nothing.
void MacroManagerWindow::ShowInsertPage(bool show) {
    if (!insertHolder_ || !insertSkin_ || show == insertShown_) return;
    if (!show) {
        // leaving by any way but cancel keeps what was recorded
        if (recorder_.Recording()) StopRecording();
        if (snapshot_) {
            // Only the settings return, the events stay. This must come before Commit, so that the
            // macro is stored with its own settings.
            auto& settings = store_.Current().settings;
            settings = snapshot_->record.settings;
            snapshot_.reset();
            Commit();
        }
        insertRecording_ = false;
    }
    insertShown_ = show;
    insertHolder_->setVisible(show);
    skin_->SetElementChecked(kInsertToggle, show);
    // The caption for the closed state must match the one SetCaptions chooses at opening.
    SetFittedCaptions(skin_.get(),
                      std::array{Caption{kInsertCaption, show ? 321 : (withKey_ ? 320 : -1)}}, 11,
                      true, 0xEEE02F, -1);
    repeatEdit_->setVisible(!show);
    // Reapplies the mode used last, which also shows or hides the delay page to suit.
    if (show) ChooseInsertMode(insertMode_);
    UpdateEnables();
}

void MacroManagerWindow::ChooseInsertMode(int mode) {
    insertMode_ = std::clamp(mode, 0, 3);
    // Relies on the order of the modes: the recording ones lie below kDelayBefore, the delay ones
    // from it upward.
    const bool delayMode = insertMode_ >= kDelayBefore;
    insertDelayHolder_->setVisible(delayMode);
    const QString text = LangText(kInsertModeRows[insertMode_]);
    const int size = insertSkin_->CaptionSizeToFit(kInsertModeSelect, text, -1, 10, skin::kBold,
                                                   false, kSmallestCaptionSize);
    insertSkin_->SetElementCaption(kInsertModeSelect, text, -1,
                                   size > 0 ? size : kSmallestCaptionSize, kWhite, skin::kBold,
                                   false, false, false);
    insertSkin_->Present();
    UpdateEnables();
}

// The radios here change insertSettings_, which is kept apart from the selected macro's settings
// that MainClick changes.
void MacroManagerWindow::InsertClick(skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    auto& flags = insertSettings_.settings.recordFlags;
    if (const int radio = skin::IndexOfName(name, kDelayRadios); radio >= 0) {
        // Both bits are cleared before any is set: radio 0 leaves only kRecordDelays, radio 1
        // neither, radio 2 both. LoadControls reads them back by the same rule.
        flags =
            static_cast<std::uint8_t>(flags & ~(macros::kRecordDelays | macros::kUseFixedDelay));
        if (radio == 0) flags |= macros::kRecordDelays;
        if (radio == 2) flags |= macros::kRecordDelays | macros::kUseFixedDelay;
    } else if (name == kInsertModeSelect) {
        for (QAction* a : insertMenu_->actions())
            a->setText(LangText(kInsertModeRows[a->data().toInt()]));
        Services().ShowSkinPopup(
            insertMenu_, insertSkin_.get(), element, [this](int mode) { ChooseInsertMode(mode); },
            false);
    } else if (name == kStartRecord) {
        if (recorder_.Recording()) {
            StopRecording();
        } else if (store_.Selection() >= 0 && insertMode_ <= kRecordAfter) {
            const int selected = events_.FirstSelected();
            const bool after = insertMode_ == kRecordAfter;
            int pos = selected + (after ? 1 : 0);
            // With no event chosen, before means position 0 and after means the end: 5 events give
            // 5, an empty list gives -1.
            if (selected < 0) pos = after ? (events_.Count() > 0 ? events_.Count() : -1) : 0;
            StartRecording(pos, true);
        }
    } else if (name == "BUTTON_OK") {
        InsertOk();
    } else if (name == "BUTTON_CANCEL") {
        InsertCancel();
    }
}

// In the recording modes nothing is inserted here; closing the page ends the recording and keeps
// its events. In the delay modes the page closes even if the list refuses the new delay.
void MacroManagerWindow::InsertOk() {
    if (insertMode_ >= kDelayBefore) {
        const int selected = events_.FirstSelected();
        int pos = selected < 0 ? -1 : selected + (insertMode_ == kDelayAfter ? 1 : 0);
        bool ok = false;
        const int ms = insertDelayEdit_->text().toInt(&ok);
        if (events_.Insert(pos, macros::DelayEvent(ok ? ms : 20))) {
            // The event now lies in the list, so -1 is turned into the last row to have something
            // to select. Inserting after row 4 of 5 gives 5, which is valid among the 6 events and
            // stays.
            if (pos < 0 || pos >= events_.Count()) pos = events_.Count() - 1;
            events_.SelectOnly(pos);
            EventsChanged();
        }
    }
    ShowInsertPage(false);
}

void MacroManagerWindow::InsertCancel() {
    if (recorder_.Recording()) StopRecording(false);
    if (snapshot_) {
        // what the insert recorded is dropped: the macro as it was, under its current name
        const Snapshot saved = *snapshot_;
        // Emptied early so that ShowInsertPage at the end finds no snapshot and neither restores
        // nor commits a second time.
        snapshot_.reset();
        macros::KeyFunctionRecord& current = store_.Current();
        const std::u16string name = current.Name();
        current = saved.record;
        current.SetName(name);
        store_.StoreCurrent(store_.Selection());
        events_.LoadFromBlock(current.block);
        LoadControls();
        // LoadControls scrolls to the last event, so the old scroll position and selection can
        // only be put back after it.
        eventView_->SetTopRow(saved.topRow);
        events_.SelectOnly(saved.selected);
        eventView_->Reload();
    }
    insertRecording_ = false;
    ShowInsertPage(false);
}

}  // namespace vt
