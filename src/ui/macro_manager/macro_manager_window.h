#pragma once
// MacroManagerWindow: the skinned macro manager. It browses and edits the macro store: names,
// new and delete, recording keys and mouse buttons with their delays, the drawn event list and
// its commands, the insert pages, playback options, export and import of single macros. With a
// key it hands the chosen macro back as the key's function; without one (opened from the
// keyboard page) only the store changes.
//
// Edits live in the store in memory; OK names unnamed macros and writes the store file, cancel
// leaves the file as it was (the next opening reloads it).
//
// Recording takes the keyboard with a grab while the application is active, so typed keys reach
// only the recorder; mouse buttons are recorded only inside this window and not on its controls.
// Delays come from the input events' server time stamps.

#include <QDialog>
#include <QPalette>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "macros/event_list.h"
#include "macros/key_function_record.h"
#include "macros/macro_recorder.h"
#include "macros/macro_store.h"
#include "skin/skin_page.h"

class QLineEdit;
class QListWidget;
class QMenu;

namespace vt {

class EventListView;
class KeyCapture;

class MacroManagerWindow : public QDialog {
    Q_OBJECT
  public:
    // Insert modes of the insert page.
    enum InsertMode { kRecordBefore = 0, kRecordAfter = 1, kDelayBefore = 2, kDelayAfter = 3 };

    MacroManagerWindow(macros::MacroStore& store, QWidget* parent = nullptr);
    ~MacroManagerWindow() override;

    // Shows the window centred over `over`. withKey: `record` is a key's function, which takes
    // the selected macro on OK; without a key the playback options are disabled. 1 OK, 2
    // cancelled (also when the skin cannot be built or the macro cannot be built on OK).
    int Run(const QString& skinsFolder, macros::KeyFunctionRecord& record, bool withKey,
            const QRect& over);
    bool IsOpen() const { return skin_ != nullptr; }

    // Reloads the store into the lists and reselects the current macro (after synchronisation);
    // while the window is closed the request waits for the next opening.
    void RefreshFromStore();

    // Export and import through a path the caller chose (the buttons ask with file dialogs).
    bool ExportTo(const QString& path);
    int ImportFrom(const QString& path);

    // ---- Parts tests and benchmarks reach ----------------------------------------------------
    skin::SkinPage* Skin() const { return skin_.get(); }
    skin::SkinPage* InsertSkin() const { return insertSkin_.get(); }
    EventListView* EventView() const { return eventView_; }
    macros::EventList& Events() { return events_; }
    const macros::MacroRecorder& Recorder() const { return recorder_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QListWidget* MacroList() const { return macroList_; }
    bool InsertPageShown() const { return insertShown_; }
    // Fires an element of the main or insert page as a click does.
    void ClickElement(std::string_view name, bool insertPage = false);
    // The file dialogs; tests replace them (empty: the user cancelled).
    std::function<QString(const QString& proposed)> chooseExportFile;
    std::function<QString()> chooseImportFile;
    // Confirmations (texts 156, 192) with a detail line (the macro's name): true to go on.
    // Default: the skinned message box.
    std::function<bool(const QString& text, const QString& detail)> confirm;

    // Closes the window as its CANCEL does, also while it records: for an end the user did
    // not ask for here (the device went away).
    void Cancel() { Finish(false); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape, a key that is recorded while the window records.
    void reject() override;

  private:
    // macro_manager_window.cpp: opening, controls, store and names
    void BuildControls();
    void SetCaptions();
    void LoadControls();
    void FillMacroList();
    void RebuildMacroPopup();
    void UpdateEnables();
    void MainClick(skin::SkinButton* element);
    void NewMacro();
    void DeleteMacro();
    void NameEntered();
    void NameEscaped();
    void NameEdited();
    // A press elsewhere in the window while a name is being edited: left confirms, right undoes.
    void NamePressElsewhere(QObject* watched, QEvent* event);
    void Finish(bool ok);
    void ExportMacro();
    void ImportMacro();
    std::optional<int> RepeatEditValue() const;
    bool Commit();

    // macro_manager_events.cpp: the event list's commands and the insert pages
    void BuildEventMenus();
    void ShowEventMenu(QPoint globalPos);
    void EventCommand(int command);
    void InsertDelayAtSelection();
    void OpenDelayEditor(int row);
    void CloseDelayEditor(bool keep);
    // A press elsewhere in the window while a delay is being edited: right undoes, others keep.
    void DelayPressElsewhere(QObject* watched, QEvent* event);
    void DeleteEvents();
    void DeleteAllEvents();
    void MoveEvents(int direction);
    void EventsChanged();
    void ToggleInsertPage();
    void ShowInsertPage(bool show);
    void InsertClick(skin::SkinButton* element);
    void InsertOk();
    void InsertCancel();
    void ChooseInsertMode(int mode);

    // macro_manager_capture.cpp: recording
    void StartRecording(int insertPos, bool fromInsertPage);
    void StopRecording(bool keep = true);
    void SetCapture(bool on);
    void GrabKeys(bool on);
    void RecordResult(macros::MacroRecorder::Result result);
    // Input while capturing: true when the event is swallowed.
    bool CaptureEvent(QObject* watched, QEvent* event);

    macros::MacroStore& store_;
    macros::EventList events_;
    macros::MacroRecorder recorder_{events_};
    QString skinsFolder_;
    std::unique_ptr<skin::SkinPage> skin_;
    std::unique_ptr<skin::SkinPage> insertSkin_;
    std::unique_ptr<skin::SkinPage> insertDelaySkin_;
    QWidget* insertHolder_ = nullptr;
    QWidget* insertDelayHolder_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QPalette namePalette_;  // the name edit's colours as placed on the skin
    QListWidget* macroList_ = nullptr;
    EventListView* eventView_ = nullptr;
    QLineEdit* repeatEdit_ = nullptr;
    QLineEdit* fixedDelayEdit_ = nullptr;
    QLineEdit* fixedDelayInsertEdit_ = nullptr;
    QLineEdit* insertDelayEdit_ = nullptr;
    QLineEdit* delayEditor_ = nullptr;
    int delayEditorRow_ = -1;
    QMenu* macroMenu_ = nullptr;
    QMenu* eventMenu_ = nullptr;
    QMenu* insertMenu_ = nullptr;

    bool withKey_ = true;
    int pendingRefreshes_ = 0;
    bool capture_ = false;
    std::unique_ptr<KeyCapture> keyCapture_;
    // The insert page and its recording: the page's own settings (name and editor settings), the
    // mode, and the state saved when its first recording started.
    bool insertShown_ = false;
    bool insertRecording_ = false;
    int insertMode_ = kRecordAfter;
    macros::KeyFunctionRecord insertSettings_ = macros::DefaultRecord();
    struct Snapshot {
        macros::KeyFunctionRecord record;
        int topRow = 0;
        int selected = -1;
        int count = 0;
    };
    std::optional<Snapshot> snapshot_;
};

}  // namespace vt
