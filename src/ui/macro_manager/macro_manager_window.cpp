/*
 * Runs the modal, skinned dialog in which macros are created, named, recorded, edited, exported
 * and imported. Run copies the caller's record into the store's current one, puts the controls on
 * a freshly built skin page, and copies the record back only when the dialog is accepted. Clicks
 * arrive by element name and change the event list or the current record; Commit passes the events
 * to the store, whose callbacks fill the controls again. UpdateEnables derives what is usable from
 * the shared recording, selection and insert page state, so it has to follow a change to any of
 * them. While the dialog is open, the application's input passes its event filter first.
 */
#include "ui/macro_manager/macro_manager_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "macros/block_builder.h"
#include "macros/exchange_file.h"
#include "platform/key_capture/key_capture.h"
#include "skin/center_edit.h"
#include "skin/skin_colour.h"
#include "skin/skin_dialog.h"
#include "skin/skin_picture.h"
#include "skin/skin_popup_menu.h"
#include "skin/skin_scroll_bar.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/fitted_captions.h"
#include "ui/macro_manager/macro_manager_elements.h"
#include "ui/pages/view/page_services.h"

namespace vt {

namespace {

using macros::PlaybackMode;

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
const QColor kTakenName(0xFF, 0x00, 0xFF);  // fuchsia: the typed name belongs to another macro

QString FromU16(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string ToU16(const QString& s) {
    return s.toStdU16String();
}

// A numeric edit: digits only, and every change clamped to minimum..maximum (text that is no
// number counts as one less than the minimum).
QLineEdit* NumberEdit(QWidget* parent, const char* name, int minimum, int maximum, int digits) {
    auto* edit = new skin::CenterEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(digits);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited reports typing only, so the setText inside does not start the handler again, and
    // text set by the program is not clamped here. With limits 1 and 255, typing 300 becomes 255,
    // while an empty edit counts as 0 and becomes 1.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, minimum, maximum] {
        QString digitsOnly;
        for (const QChar c : edit->text())
            if (c.isDigit()) digitsOnly += c;
        bool ok = false;
        int value = digitsOnly.toInt(&ok);
        if (!ok) value = minimum - 1;
        value = std::clamp(value, minimum, maximum);
        edit->setText(QString::number(value));
    });
    return edit;
}

// The fallback covers an edit whose text is empty or no number.
int EditNumber(const QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

// The widgets made here live as long as the window and start hidden; BuildControls places them on
// the skin at each opening. The insert pages and their edits are built and destroyed within each
// Run instead.
MacroManagerWindow::MacroManagerWindow(macros::MacroStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setObjectName(QStringLiteral("macroManager"));
    nameEdit_ = new skin::CenterEdit(this);
    nameEdit_->setObjectName(QStringLiteral("macroName"));
    nameEdit_->setMaxLength(static_cast<int>(macros::KeyFunctionRecord::kMaxNameLength));
    nameEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    nameEdit_->installEventFilter(this);
    connect(nameEdit_, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    macroList_ = new QListWidget(this);
    macroList_->setObjectName(QStringLiteral("macroList"));
    // The list's current row is the selection, whether a click, a key or the program moved it.
    connect(macroList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row that already matches the store's selection needs no second load.
        if (row == store_.Selection()) return;
        store_.SelectMacro(row);
        UpdateEnables();
    });
    eventView_ = new EventListView(events_, this);
    repeatEdit_ = NumberEdit(this, "repeatEdit", 1, 255, 3);
    fixedDelayEdit_ = NumberEdit(this, "fixedDelayEdit", 1, 1000, 4);
    // textChanged also reports text set by the program and by the clamping in NumberEdit, so the
    // setting follows whatever the edit shows. When LoadControls clamps a stored 5000 to 1000, the
    // record therefore takes 1000 as well.
    connect(fixedDelayEdit_, &QLineEdit::textChanged, this,
            [this] { store_.Current().settings.fixedDelay = EditNumber(fixedDelayEdit_, 20); });
    for (QWidget* w : std::initializer_list<QWidget*>{nameEdit_, macroList_, eventView_,
                                                      repeatEdit_, fixedDelayEdit_})
        w->hide();
    BuildEventMenus();
    macroMenu_ = new QMenu(this);
    macroMenu_->setObjectName(QStringLiteral("macroPopup"));

    // The callbacks are given by position: list changed, selected macro changed, name changed,
    // refresh wanted. They hold a pointer to this window, so the destructor has to take them away.
    store_.SetEvents({
        [this] { FillMacroList(); },
        [this] { LoadControls(); },
        [this](const std::u16string& name) { nameEdit_->setText(FromU16(name)); },
        [this] { RefreshFromStore(); },
    });
    // The question and the two file choosers are kept as callables and can be exchanged without
    // touching the methods that use them. The message box's answer 1 counts as yes.
    confirm = [](const QString& text, const QString& detail) {
        return Services().MessageBox(QStringLiteral("skin_message.ini"), text, QString(), detail) ==
               1;
    };
    chooseExportFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QString(), proposed,
                                            QStringLiteral("Macro (*.macro)"));
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Macro (*.macro)"));
    };
}

MacroManagerWindow::~MacroManagerWindow() {
    SetCapture(false);
    // The store is only referenced and can outlive the window; its callbacks would otherwise still
    // point here.
    store_.SetEvents({});
}

// Opens the dialog over the given rectangle and returns its result. The window can be run again
// and again, so the state of the last opening is reset first and everything tied to the skin is
// torn down at the end.
int MacroManagerWindow::Run(const QString& skinsFolder, macros::KeyFunctionRecord& record,
                            bool withKey, const QRect& over) {
    skinsFolder_ = skinsFolder;
    withKey_ = withKey;
    store_.Current() = record;
    snapshot_.reset();
    insertRecording_ = false;
    insertShown_ = false;
    // Taken now, because reading the store and selecting a macro replace the current record; the
    // name is what finds the macro again afterwards.
    const std::u16string name = record.Name();
    // the application's input passes this window while it is open (recording, the name edit)
    const int result = skin::RunSkinDialog(
        *this, skin_, skinsFolder, QStringLiteral("skin_macro_manager.ini"), over,
        [this](skin::SkinPage*, skin::SkinButton* element) { MainClick(element); },
        [this, &name](skin::SkinPage& page) {
            // The controls must be in place before a macro is selected, since the store answers
            // the selection by filling them.
            BuildControls();
            SetCaptions();
            // the store is read anew at every opening: edits cancelled last time are gone
            store_.LoadStore();
            // The store has just been read, so refreshes asked for while the window was closed are
            // already covered.
            pendingRefreshes_ = 0;
            store_.TakeRefreshRequests();
            RebuildMacroPopup();
            store_.SelectMacro(store_.FindByName(name));
            // No stored macro bears the record's name, so the controls are filled here from the
            // current record.
            if (store_.Selection() < 0) LoadControls();
            page.Present(true);
            qApp->installEventFilter(this);
            return true;
        });
    qApp->removeEventFilter(this);
    SetCapture(false);
    recorder_.Stop();
    // 1 is QDialog::Accepted; after any other result the caller's record stays as it was.
    if (result == 1) record = store_.Current();
    eventView_->hide();
    // The pages go before the widgets that hold them. Deleting insertHolder_ takes its child
    // widgets along, the delay holder and both edits, so the pointers to them are cleared by hand.
    insertSkin_.reset();
    insertDelaySkin_.reset();
    delete insertHolder_;  // with the insert pages' edits
    insertHolder_ = nullptr;
    insertDelayHolder_ = nullptr;
    fixedDelayInsertEdit_ = nullptr;
    insertDelayEdit_ = nullptr;
    // An empty skin_ is what makes LoadControls and UpdateEnables stop early while the dialog is
    // closed.
    skin_.reset();
    return result;
}

// Called at each opening, once the main page exists. The name edit is placed first because the
// macro list and the event list take over its font.
void MacroManagerWindow::BuildControls() {
    const QString font = MainFontName();
    const auto place = [&](skin::SkinPage* page, std::string_view element, QWidget* w) {
        controls::PlaceControlOnElement(page, element, w, false, skin::kNoColour, skin::kNoColour,
                                        font);
    };
    place(skin_.get(), kNameEditElement, nameEdit_);
    // Kept as the normal look: NameEdited starts from it each time, which is how the colour for a
    // taken name goes away again.
    namePalette_ = nameEdit_->palette();
    place(skin_.get(), kMacroListElement, macroList_);
    // the names in the edit's size, the chosen one marked in the popup menu's colours
    macroList_->setFont(nameEdit_->font());
    QPalette listPalette = macroList_->palette();
    const skin::PopupMenuColours look;
    listPalette.setColor(QPalette::Highlight, skin::ToQColor(look.highlightFill));
    listPalette.setColor(QPalette::HighlightedText, skin::ToQColor(look.highlightedText));
    macroList_->setPalette(listPalette);
    place(skin_.get(), kRepeatEditElement, repeatEdit_);
    place(skin_.get(), kFixedDelayElement, fixedDelayEdit_);
    skin_->ReplaceElementPictures(kRepeatEditElement, skinsFolder_, kRepeatFrame, kRepeatFrame,
                                  kRepeatFrame, kRepeatFrame, true);
    skin_->ReplaceElementPictures(kFixedDelayElement, skinsFolder_, kDelayFrame, kDelayFrame,
                                  kDelayFrame, kDelayFrame, true);
    const auto icon = [&](const char* file) {
        return skin::LoadSkinPictureAt(skinsFolder_ + u'/' + file, skin_->Scale());
    };
    const QString scrollBar = skinsFolder_ + QStringLiteral("/ScrollBar.bmp");
    skin::AttachSkinScrollBar(macroList_, scrollBar);
    eventView_->SkinScrollBar(scrollBar);
    eventView_->setFont(nameEdit_->font());
    // The pictures are told apart by position only: keyboard, delay and mouse, then down, up and
    // delay.
    eventView_->Attach(skin_.get(),
                       {icon("Macro_DeviceKeyboard.bmp"), icon("Macro_DeviceDelay.bmp"),
                        icon("Macro_DeviceMouse.bmp"), icon("Macro_ActionDown.bmp"),
                        icon("Macro_ActionUp.bmp"), icon("Macro_ActionDelay.bmp")});
    // The last argument numbers the group. ClickElement relies on it: a group of 0 or more acts as
    // radios, where a click always checks, while the insert toggle's -1 lets a click flip it.
    skin_->MakeToggleGroup(kDelayRadios, 0);
    skin_->MakeToggleGroup(kRecordRadios, 1);
    skin_->MakeToggleGroup(kLoopRadios, 2);
    skin_->MakeToggleGroup(std::array<std::string_view, 1>{kInsertToggle}, -1);

    // the insert page and, over it, the insert-delay page, both hidden until used
    skin::SkinButton* holder = skin_->FindElement(kInsertHolderElement);
    // If the skin lacks this element, insertHolder_ and insertSkin_ stay empty, and ShowInsertPage
    // then does nothing.
    if (holder != nullptr) {
        // The element only says where the insert page goes: never drawn nor hit, so that it
        // covers nothing of the playback options beneath it.
        holder->visible = false;
        insertHolder_ = new QWidget(this);
        const skin::Rect& r = holder->main.rect;
        insertHolder_->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        insertSkin_ = skin::CreateSkinPage(
            skinsFolder_, QStringLiteral("skin_macro_insert.ini"), insertHolder_,
            [this](skin::SkinPage*, skin::SkinButton* element) { InsertClick(element); }, 0, 0);
        // A child of the insert page's widget, so it is hidden and deleted together with it.
        insertDelayHolder_ = new QWidget(insertHolder_);
        insertDelayHolder_->setGeometry(QRect(kInsertDelayOffset, QSize(170, 146)));
        // The delay page gets no click handler of its own; OK and Cancel come from the insert page
        // through InsertClick, which reads this page's edit.
        insertDelaySkin_ =
            skin::CreateSkinPage(skinsFolder_, QStringLiteral("skin_macro_insert_delay.ini"),
                                 insertDelayHolder_, nullptr, 0, 0);
        if (insertSkin_) {
            // Enter and Escape inside the insert page answer it, not the window
            skin::UseDialogKeys(*insertSkin_);
            // the mode's text stays left of the dropdown's arrow
            if (const skin::SkinButton* select = insertSkin_->FindElement(kInsertModeSelect)) {
                skin::Rect text = select->fullRect;
                text.right -= kDropdownArrowWidth;
                // The empty caption is there to hand over the narrowed rectangle. ChooseInsertMode
                // sets the real text later without giving one.
                insertSkin_->SetElementCaption(kInsertModeSelect, QString(), -1, 10, kWhite,
                                               skin::kBold, false, false, false, text);
            }
            insertSkin_->MakeToggleGroup(kDelayRadios, 0);
            fixedDelayInsertEdit_ = NumberEdit(insertHolder_, "insertFixedDelayEdit", 1, 1000, 4);
            // Unlike the main page's edit, this one writes to the insert settings and leaves the
            // current macro alone.
            connect(fixedDelayInsertEdit_, &QLineEdit::textChanged, this, [this] {
                insertSettings_.settings.fixedDelay = EditNumber(fixedDelayInsertEdit_, 20);
            });
            place(insertSkin_.get(), kFixedDelayElement, fixedDelayInsertEdit_);
            insertSkin_->ReplaceElementPictures(kFixedDelayElement, skinsFolder_, kDelayFrame,
                                                kDelayFrame, kDelayFrame, kDelayFrame, true);
        }
        if (insertDelaySkin_) {
            insertDelayEdit_ = NumberEdit(insertDelayHolder_, "insertDelayEdit", 1, 1000, 4);
            // The same 20 that InsertOk falls back on when the edit holds no number.
            insertDelayEdit_->setText(QStringLiteral("20"));
            place(insertDelaySkin_.get(), kInsertDelayElement, insertDelayEdit_);
            insertDelaySkin_->ReplaceElementPictures(kInsertDelayElement, skinsFolder_, kDelayFrame,
                                                     kDelayFrame, kDelayFrame, kDelayFrame, true);
        }
        insertHolder_->hide();
    }
}

// The numbers are rows of the language table. Called at each opening after BuildControls, because
// the insert pages' elements must exist before they can be captioned.
void MacroManagerWindow::SetCaptions() {
    const auto bold = skin::kBold;
    // Labels shrink to fit their elements; the record and playback labels may also wrap. Each
    // radio group keeps one size.
    const auto fitted = [](skin::SkinPage* page, std::span<const Caption> group, int size,
                           bool wrap = false, skin::Colour colour = kWhite, int align = -1) {
        SetFittedCaptions(page, group, size, wrap, colour, align);
    };
    fitted(skin_.get(), std::array{Caption{"Caption Title", 204}}, 20, false, kAccent);
    // Each heading is passed as a group of its own, so one long text does not shrink the others.
    for (const Caption& head : kHeadCaptions) fitted(skin_.get(), std::span(&head, 1), 10);
    fitted(skin_.get(), kDelayCaptions, 10);
    fitted(skin_.get(), kRecordCaptions, 10, true);
    fitted(skin_.get(), kListCaptions, 9, false, kWhite, 0);
    fitted(skin_.get(), kPlaybackCaptions, 8, true);
    fitted(skin_.get(), std::array{Caption{kInsertCaption, withKey_ ? 320 : -1}}, 11, true,
           kAccent);
    // Buttons keep the fixed size 10 and are not fitted.
    for (const auto& [name, row] : kButtonCaptions)
        skin_->SetElementCaption(name, LangText(row), 0, 10, kWhite, bold, false, false, false);
    if (insertSkin_) {
        fitted(insertSkin_.get(), kDelayCaptions, 10);
        insertSkin_->SetElementCaption("BUTTON_OK", LangText(322), 0, 10, kWhite, bold, false,
                                       false, false);
        insertSkin_->SetElementCaption("BUTTON_CANCEL", LangText(82), 0, 10, kWhite, bold, false,
                                       false, false);
        insertSkin_->SetElementCaption(kStartRecord, LangText(206), 0, 10, kWhite, bold, false,
                                       false, false);
    }
    fitted(insertDelaySkin_.get(), std::array{Caption{"Caption Delay Fixed", 159}}, 10);
}

void MacroManagerWindow::FillMacroList() {
    // Clearing and refilling the list moves its current row. Without the blocker each move would
    // reach the handler from the constructor and change the store's selection.
    const QSignalBlocker quiet(macroList_);
    macroList_->clear();
    for (const std::u16string& name : store_.Names()) macroList_->addItem(FromU16(name));
    if (store_.Selection() >= 0) macroList_->setCurrentRow(store_.Selection());
}

void MacroManagerWindow::RebuildMacroPopup() {
    macroMenu_->clear();
    const auto& names = store_.Names();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        QString text = FromU16(names[static_cast<std::size_t>(i)]);
        // Qt takes a single & in a menu text as a shortcut mark, so it is doubled: Rock & Roll is
        // passed as Rock && Roll. This runs before the next line, whose own & has to stay single.
        text.replace(u'&', QStringLiteral("&&"));
        if (text == u"-") text = QStringLiteral("-&");
        // The slot travels as data, so the menu has to be rebuilt whenever macros are added,
        // deleted or renamed.
        macroMenu_->addAction(text)->setData(i);
    }
}

// Carries the store's current record into the event list and the controls, never starting a
// commit. The first half works on widgets that always exist, the second needs an open skin.
void MacroManagerWindow::LoadControls() {
    macros::KeyFunctionRecord& current = store_.Current();
    // The flag is set in the record itself, before the delay radios further down are chosen from
    // it.
    if (events_.LoadFromBlock(current.block)) current.settings.recordFlags |= macros::kRecordDelays;
    eventView_->Reload();
    eventView_->ShowRow(events_.Count() - 1, false);
    const QString name = FromU16(current.Name());
    nameEdit_->setText(name);
    // setText does not emit textEdited, so the check for a taken name has to be called by hand.
    NameEdited();
    {
        // The row only follows the store here; the signal would hand it back as a new selection.
        const QSignalBlocker quiet(macroList_);
        macroList_->setCurrentRow(store_.Selection());
    }
    if (!skin_) return;
    skin_->SetElementCaption(kMacroSelect, name, -1, 11, kWhite, skin::kBold, false, false, false);
    const auto& s = current.settings;
    // A stored count of 0 is shown as 1, the least the edit accepts.
    repeatEdit_->setText(QString::number(std::max<int>(s.repeatTimes, 1)));
    fixedDelayEdit_->setText(QString::number(std::clamp(s.fixedDelay, 1, 1000)));
    const bool delays = s.recordFlags & macros::kRecordDelays;
    // The fixed bit counts only together with kRecordDelays: both set choose radio 2,
    // kRecordDelays alone radio 0, and anything else radio 1.
    const bool fixed = delays && (s.recordFlags & macros::kUseFixedDelay);
    skin_->SetElementChecked(kDelayRadios[fixed ? 2 : delays ? 0 : 1], true);
    skin_->SetElementChecked(kRecordRadios[(s.recordFlags & macros::kRecordAfter) ? 1 : 0], true);
    skin_->SetElementChecked(kLoopRadios[static_cast<std::size_t>(macros::PlaybackModeOf(s))],
                             true);
    if (insertSkin_) {
        const auto& is = insertSettings_.settings;
        const bool iDelays = is.recordFlags & macros::kRecordDelays;
        const bool iFixed = iDelays && (is.recordFlags & macros::kUseFixedDelay);
        insertSkin_->SetElementChecked(kDelayRadios[iFixed ? 2 : iDelays ? 0 : 1], true);
        fixedDelayInsertEdit_->setText(QString::number(std::clamp(is.fixedDelay, 1, 1000)));
    }
    UpdateEnables();
}

// Works out every state afresh from the store, the recorder, the selection and the insert page, so
// callers need not know what their change affects. It also presents the page, which makes it the
// last step of most actions.
void MacroManagerWindow::UpdateEnables() {
    if (!skin_) return;
    const bool recording = recorder_.Recording();
    const bool idle = !recording && !insertShown_;
    // A full store still has room if it holds an unnamed macro, because NewMacro takes over such a
    // slot before it adds one.
    const bool room =
        store_.Count() < static_cast<int>(macros::kMaxMacros) || store_.FindByName(u"") >= 0;
    const bool selected = store_.Selection() >= 0;
    skin_->SetElementEnabled("BUTTON_New", idle && room);
    skin_->SetElementEnabled("BUTTON_ImportMacro", idle && room);
    for (std::string_view name : kIdleElements) skin_->SetElementEnabled(name, idle);
    skin_->SetElementEnabled("BUTTON_Delete", idle && selected);
    skin_->SetElementEnabled("BUTTON_ExportMacro", idle && selected && events_.Count() > 0 &&
                                                       !store_.Current().Name().empty());
    // Stays enabled during a recording, as the same button stops it.
    skin_->SetElementEnabled(kStartRecord, !insertShown_);
    skin_->SetElementEnabled(kLoopRadios, idle && withKey_);
    nameEdit_->setEnabled(idle);
    macroList_->setEnabled(idle);
    repeatEdit_->setEnabled(idle && withKey_);
    fixedDelayEdit_->setEnabled(idle);
    // The list rests while a delay is being edited, since delayEditorRow_ refers to one of its
    // rows.
    eventView_->setEnabled(!recording && delayEditorRow_ < 0);

    const int count = events_.Count();
    const int chosen = events_.SelectedCount();
    // The list's buttons rest while the insert page is shown, but for the toggle that closes it.
    const bool usable = selected && !recording;
    const bool editable = usable && !insertShown_;
    skin_->SetElementEnabled("Insert_Delay", editable && chosen == 1 && !events_.Full());
    skin_->SetElementEnabled("Macro_Item_Delete", editable && chosen >= 1);
    // Moving needs a free row on that side. With 5 events and rows 1 to 4 chosen, Up is enabled
    // since 1 > 0, and Down is not since 4 < 4 fails.
    skin_->SetElementEnabled("Macro_Item_Up",
                             editable && chosen >= 1 && events_.FirstSelected() > 0);
    skin_->SetElementEnabled("Macro_Item_Down",
                             editable && chosen >= 1 && events_.LastSelected() < count - 1);
    // While the page is shown the toggle must not depend on the selection or on a full list, or
    // the page could not be closed with it.
    skin_->SetElementEnabled(kInsertToggle,
                             usable && (insertShown_ || (chosen == 1 && !events_.Full())));
    skin_->SetElementEnabled("Macro_Item_Delete_All", editable && count > 0);
    if (insertSkin_) {
        const bool delayMode = insertMode_ >= kDelayBefore;
        // In the recording modes OK needs a result: a recording still running, or an event count
        // that differs from the one in the snapshot.
        insertSkin_->SetElementEnabled(
            "BUTTON_OK", delayMode || recording || (snapshot_ && snapshot_->count != count));
        insertSkin_->SetElementEnabled("Insert Mode Select", !recording);
        insertSkin_->SetElementEnabled(kDelayRadios, !recording);
        fixedDelayInsertEdit_->setEnabled(!recording);
    }
    skin_->Present();
}

// An edit without a number gives an empty optional, which leaves it to the store what to do about
// the repeat count.
std::optional<int> MacroManagerWindow::RepeatEditValue() const {
    bool ok = false;
    const int value = repeatEdit_->text().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Hands the whole event list to the store. Finish depends on the answer: a refused commit keeps
// the dialog from being accepted.
bool MacroManagerWindow::Commit() {
    return store_.CommitMacro(events_.Items(), RepeatEditValue());
}

// Tells the main page's elements apart by name. The radios write straight to the store's current
// record without a Commit, and flags refers to that same record.
void MacroManagerWindow::MainClick(skin::SkinButton* element) {
    if (element == nullptr) return;
    const std::string_view name = element->name;
    auto& flags = store_.Current().settings.recordFlags;
    const int delayRadio = skin::IndexOfName(name, kDelayRadios);
    const int loopRadio = skin::IndexOfName(name, kLoopRadios);
    if (name == "BUTTON_OK") {
        Finish(true);
    } else if (name == "BUTTON_CANCEL" || name == "BUTTON_EXIT") {
        Finish(false);
    } else if (name == "BUTTON_New") {
        NewMacro();
    } else if (name == "BUTTON_Delete") {
        DeleteMacro();
    } else if (name == "BUTTON_ExportMacro") {
        ExportMacro();
    } else if (name == "BUTTON_ImportMacro") {
        ImportMacro();
    } else if (name == kStartRecord) {
        if (recorder_.Recording()) {
            StopRecording();
        } else if (store_.Selection() < 0) {
            // A recording needs a selected macro to go into, so the user gets a notice instead.
            Services().MessageBox(QStringLiteral("skin_message_notice.ini"), LangText(155),
                                  QString(), QString());
        } else {
            StartRecording(-1, false);
        }
    } else if (delayRadio >= 0) {
        // Clearing first matters when leaving the fixed delay: going from radio 2 to radio 0 must
        // drop kUseFixedDelay and keep only kRecordDelays.
        flags =
            static_cast<std::uint8_t>(flags & ~(macros::kRecordDelays | macros::kUseFixedDelay));
        if (delayRadio == 0) flags |= macros::kRecordDelays;
        if (delayRadio == 2) flags |= macros::kRecordDelays | macros::kUseFixedDelay;
    } else if (name == kRecordRadios[0] || name == kRecordRadios[1]) {
        flags = static_cast<std::uint8_t>(name == kRecordRadios[1] ? flags | macros::kRecordAfter
                                                                   : flags & ~macros::kRecordAfter);
    } else if (loopRadio >= 0) {
        // The radio's index is used as the mode, and LoadControls indexes the radios by the mode,
        // so both must keep the same order.
        macros::SetPlaybackMode(store_.Current().settings, static_cast<PlaybackMode>(loopRadio));
    } else if (name == kMacroSelect) {
        Services().ShowSkinPopup(
            macroMenu_, skin_.get(), element,
            [this](int slot) {
                store_.SelectMacro(slot);
                UpdateEnables();
            },
            false);
    } else if (name == "Insert_Delay") {
        InsertDelayAtSelection();
    } else if (name == "Macro_Item_Delete") {
        DeleteEvents();
    } else if (name == "Macro_Item_Delete_All") {
        DeleteAllEvents();
    } else if (name == kInsertToggle) {
        ToggleInsertPage();
    } else if (name == "Macro_Item_Up" || name == "Macro_Item_Down") {
        MoveEvents(name == "Macro_Item_Up" ? -1 : 1);
    }
}

// Does in code what a click does: missing or disabled elements are ignored, a toggle changes its
// check mark first, and then the page's usual handler runs.
void MacroManagerWindow::ClickElement(std::string_view name, bool insertPage) {
    skin::SkinPage* page = insertPage ? insertSkin_.get() : skin_.get();
    if (page == nullptr) return;
    skin::SkinButton* e = page->FindElement(name);
    if (e == nullptr || !e->enabled) return;
    if (e->kind == skin::kToggle) page->SetElementChecked(name, e->group >= 0 || !e->checked);
    if (insertPage)
        InsertClick(e);
    else
        MainClick(e);
}

// Creates a macro under the name in the edit if no other macro has it, otherwise without a name.
// The name is read first, because selecting a macro overwrites the edit.
void MacroManagerWindow::NewMacro() {
    const std::u16string typed =
        ToU16(nameEdit_->text().left(static_cast<int>(macros::KeyFunctionRecord::kMaxNameLength)));
    const bool free = !typed.empty() && store_.FindByName(typed) < 0;
    int slot = store_.FindByName(u"");
    // An unnamed macro is used up before a new one is added, so a full store can still serve. Its
    // events are replaced by the default record's, its settings are kept.
    if (slot >= 0) {
        store_.SelectMacro(slot);
        const auto settings = store_.Current().settings;
        store_.Current() = macros::DefaultRecord();
        store_.Current().settings = settings;
        if (free) store_.Current().SetName(typed);
        store_.StoreCurrent(slot);
    } else {
        // A negative slot means that nothing was added, and the selection then stays as it was.
        slot = store_.AddMacro(free ? typed : std::u16string());
    }
    if (slot < 0) return;
    // The popup's entries carry slot numbers, so they are renewed before the new slot is selected.
    RebuildMacroPopup();
    store_.SelectMacro(slot);
    nameEdit_->setFocus();
    UpdateEnables();
}

void MacroManagerWindow::DeleteMacro() {
    const int slot = store_.Selection();
    // The slot is tested first, as it is the index of the name shown in the question.
    if (slot < 0 ||
        !confirm(LangText(156), FromU16(store_.Names()[static_cast<std::size_t>(slot)])))
        return;
    store_.DeleteMacro(slot);
    RebuildMacroPopup();
    UpdateEnables();
}

// Takes the typed name in one of three ways. If it belongs to another macro, that macro is
// selected and nothing is renamed: typing B while A is selected and B exists switches to B.
// Otherwise the selected macro is renamed, and an empty name changes nothing.
void MacroManagerWindow::NameEntered() {
    const std::u16string typed = ToU16(nameEdit_->text());
    const int other = store_.FindByName(typed);
    if (other >= 0 && other != store_.Selection()) {
        store_.SelectMacro(other);
    } else if (store_.Selection() >= 0 && !typed.empty()) {
        store_.SetNameAndStore(store_.Selection(), typed);
        RebuildMacroPopup();
    }
    NameEdited();
}

void MacroManagerWindow::NameEscaped() {
    // The old name is not put back by hand; selecting the same macro again is relied on to load it
    // into the edit.
    store_.SelectMacro(store_.Selection());
    NameEdited();
}

void MacroManagerWindow::NameEdited() {
    const int other = store_.FindByName(ToU16(nameEdit_->text()));
    // An empty edit is never marked, although the search for an empty name can find an unnamed
    // macro.
    const bool taken = !nameEdit_->text().isEmpty() && other >= 0 && other != store_.Selection();
    QPalette palette = namePalette_;
    if (taken) palette.setColor(QPalette::Text, kTakenName);
    nameEdit_->setPalette(palette);
    nameEdit_->setProperty("nameTaken", taken);
}

// Installed on the application while the dialog is open, and on the name and delay editors for
// good. The capture comes first, so that input it takes during a recording never reaches the
// handling of the editors below.
bool MacroManagerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (capture_ && CaptureEvent(watched, event)) return true;
    if (event->type() == QEvent::MouseButtonPress) {
        // The delay comes before the name: NamePressElsewhere may select another macro, and an
        // open delay has to be written to the event list it belongs to before that list is
        // replaced.
        DelayPressElsewhere(watched, event);
        NamePressElsewhere(watched, event);
    }
    if (watched == nameEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Escape end here with true; passed on, QDialog would press its default button
        // or reject the whole dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NameEntered();
            return true;
        }
        if (key == Qt::Key_Escape) {
            NameEscaped();
            return true;
        }
    }
    if (watched == delayEditor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Return keeps the typed delay, Escape puts the old one back.
            CloseDelayEditor(key != Qt::Key_Escape);
            return true;
        }
    }
    // Focus taken by a press in the window is left to that press, which decides by its button.
    if (watched == delayEditor_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        CloseDelayEditor(true);
    return QDialog::eventFilter(watched, event);
}

// Sees presses for the whole application, so it first sorts out objects that are no widgets, other
// windows, and the editor with its children. With no editor open there is nothing to do.
void MacroManagerWindow::DelayPressElsewhere(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (delayEditorRow_ < 0 || widget == nullptr || widget->window() != this ||
        widget == delayEditor_ || delayEditor_->isAncestorOf(widget))
        return;
    // a left press outside the editor keeps the typed delay, a right press puts the old one back
    CloseDelayEditor(static_cast<QMouseEvent*>(event)->button() != Qt::RightButton);
}

void MacroManagerWindow::NamePressElsewhere(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    // one decision per press: the widget under the pointer receives it first
    if (widget == nullptr || widget->window() != this ||
        QApplication::widgetAt(press->globalPosition().toPoint()) != widget)
        return;
    // There is nothing to decide while the name cannot be edited, while another window is active,
    // or when neither a macro is selected nor a name typed.
    if (!nameEdit_->isVisible() || !nameEdit_->isEnabled() || recorder_.Recording() ||
        !isActiveWindow() || (store_.Selection() < 0 && nameEdit_->text().isEmpty()))
        return;
    // Presses in these widgets leave the typed name alone.
    const QWidget* own[] = {nameEdit_, eventView_, macroList_, delayEditor_};
    for (const QWidget* w : own)
        if (widget == w || w->isAncestorOf(widget)) return;
    const bool left = press->button() == Qt::LeftButton;
    if (!left && press->button() != Qt::RightButton) return;
    // The typed name is left for NewMacro. Entering it here would rename the selected macro first,
    // and the new one would then find the name taken.
    if (left && skin_->IsElementHot("BUTTON_New")) return;
    // A left press elsewhere takes the name. A right press, or a left one on the macro dropdown,
    // gives it up and shows the selected macro's name again.
    if (left && !skin_->IsElementHot(kMacroSelect))
        NameEntered();
    else
        NameEscaped();
}

// Qt calls this for Escape and for closing the window. Both are ignored during a recording, where
// Escape may be a key to record.
void MacroManagerWindow::reject() {
    if (!recorder_.Recording()) Finish(false);
}

// The single way out for OK, Cancel and reject. Accepting commits the macro, fills in default
// names and saves the store, in that order, so that the saved file has the names too.
void MacroManagerWindow::Finish(bool ok) {
    // closing ends a recording without committing it
    if (recorder_.Recording()) {
        recorder_.Stop();
        SetCapture(false);
    }
    // Closing the editor commits its delay to the store, so it has to come before the Commit
    // below. On Cancel the change stays unsaved, and the next Run reads the store anew.
    CloseDelayEditor(true);
    // Without a key there is nothing to build when no macro is selected (say, the last one was
    // deleted); the store's changes are still kept.
    const bool nothingToBuild = !withKey_ && store_.Selection() < 0;
    // If the commit is refused, the dialog closes as rejected even though OK was pressed.
    if (ok && (nothingToBuild || Commit())) {
        store_.GiveDefaultNames(true);
        store_.SaveStore();
        done(QDialog::Accepted);
        return;
    }
    done(QDialog::Rejected);
}

bool MacroManagerWindow::ExportTo(const QString& path) {
    return macros::ExportMacro(store_, path.toStdString());
}

// Returns the slot of the imported macro; a negative one means that nothing came in, and the popup
// then stays as it is.
int MacroManagerWindow::ImportFrom(const QString& path) {
    const int slot = macros::ImportMacro(store_, path.toStdString());
    if (slot >= 0) {
        RebuildMacroPopup();
        UpdateEnables();
    }
    return slot;
}

void MacroManagerWindow::ExportMacro() {
    const macros::KeyFunctionRecord& current = store_.Current();
    // The same conditions under which UpdateEnables offers the export button, checked again here.
    if (store_.Selection() < 0 || events_.Count() == 0 || current.Name().empty()) return;
    const QString path = chooseExportFile(FromU16(current.Name()) + QStringLiteral(".macro"));
    // An empty path means the file dialog was cancelled. Otherwise the ending is added when it is
    // missing, so that song is written as song.macro.
    if (!path.isEmpty()) ExportTo(path.endsWith(QStringLiteral(".macro")) ? path : path + ".macro");
}

void MacroManagerWindow::ImportMacro() {
    // A full store is found out before the user is asked for a file.
    if (store_.Count() >= static_cast<int>(macros::kMaxMacros)) return;
    const QString path = chooseImportFile();
    if (!path.isEmpty()) ImportFrom(path);
}

// Called when the store asks to be read again. While the window is closed the request is only
// counted, as the next Run reads the store anyway.
void MacroManagerWindow::RefreshFromStore() {
    if (!IsOpen()) {
        ++pendingRefreshes_;
        return;
    }
    // The macro is remembered by name, since its slot may differ after the reload; the name has to
    // be read before the store replaces the record.
    const std::u16string name = store_.Current().Name();
    store_.LoadStore();
    RebuildMacroPopup();
    // The snapshot describes the macro as it was before the reload, so a later cancel must not
    // bring it back.
    snapshot_.reset();
    insertRecording_ = false;
    store_.SelectMacro(store_.FindByName(name));
}

}  // namespace vt
