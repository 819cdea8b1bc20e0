#pragma once
// KeyFunctionEditor: the skinned modal window in which the user edits the function of one key
// (a hot key, a mouse-button or key repeat, a stored macro, the smart-key delay). Each opening
// builds the mode's skin page and its mode page anew, loads the caller's record into it and, on
// OK, hands the built record (and smart-key value) back; cancelling leaves the caller's data
// exactly as it was.
//
// Keys for the key edit are taken with a keyboard grab (platform/key_capture) while the window
// is active and the key edit has the focus; the grab goes as soon as either ends, and when the
// window closes. Without an X display the key edit only swallows keys.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <map>
#include <memory>

#include "ui/key_editor/key_editor_mode_page.h"

class QSocketNotifier;

namespace vt {

class KeyCapture;
struct CapturedKey;

// The editor's modes (the key-function menu picks one with its skin file).
enum EditorMode {
    kEditorHotKey = 0,
    kEditorMouseRepeat = 1,
    kEditorKeyRepeat = 2,
    kEditorMacroManager = 3,
    kEditorMacroManagerNoKey = 4,
    kEditorSelectMacro = 5,
    kEditorSmartKey = 6,
};

class KeyFunctionEditor : public QDialog {
    Q_OBJECT
  public:
    explicit KeyFunctionEditor(QWidget* parent = nullptr);
    ~KeyFunctionEditor() override;

    // The page of `mode` (replacing any earlier one). Modes 0, 1, 2, 5 and 6 are registered.
    void RegisterMode(int mode, KeyEditorPageFactory factory);

    void SetMacroStore(macros::MacroStore* store) { store_ = store; }
    void SetPopup(EditorPopup popup) { popup_ = std::move(popup); }
    void SetFontFamily(const QString& family) { fontFamily_ = family; }

    struct Request {
        QString skinsFolder;
        QString skinFile;
        int mode = 0;
        QRect over;  // the window is centred over this rectangle
        bool plainKeyTexts = false;
    };
    // 1 OK (record and, when given, *smartKey take the result), 2 cancelled (both untouched);
    // 2 at once for an unknown mode, a skin that cannot be built or a mode with nothing to edit.
    int ShowKeyFunctionEditor(const Request& request, macros::KeyFunctionRecord& record,
                              std::uint8_t* smartKey);

    // While open: the page, the mode page and the context they share (null/empty otherwise).
    skin::SkinPage* Skin() const { return skin_.get(); }
    KeyEditorModePage* ModePage() const { return modePage_.get(); }
    bool Capturing() const;

  protected:
    bool event(QEvent* event) override;
    void done(int result) override;

  private:
    void SkinClick(skin::SkinButton* element);
    void UpdateCapture();
    void StopCapture();
    void KeyCaptured(const CapturedKey& key);

    std::map<int, KeyEditorPageFactory> factories_;
    macros::MacroStore* store_ = nullptr;
    EditorPopup popup_;
    QString fontFamily_;

    KeyEditorContext context_;
    std::unique_ptr<skin::SkinPage> skin_;
    std::unique_ptr<KeyEditorModePage> modePage_;

    std::unique_ptr<KeyCapture> capture_;
    std::unique_ptr<QSocketNotifier> captureNotifier_;
};

}  // namespace vt
