/*
 * Runs one modal editing session at a time for a key function. ShowKeyFunctionEditor copies the
 * caller's record into a context, lets the factory of the requested mode build a page, and writes
 * the copy back only when the dialog is accepted. Clicks outside OK and cancel go to the page.
 * Meanwhile, focus, activation and visibility changes call UpdateCapture, which starts or stops
 * the keyboard capture that feeds the page's key edit.
 */
#include "ui/key_editor/key_function_editor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QSocketNotifier>

#include "platform/key_capture/key_capture.h"
#include "skin/skin_dialog.h"
#include "skin/skin_popup_menu.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/small_mode_pages.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr int kOkRow = 80;
constexpr int kCancelRow = 82;

// The menu under the element, in the skin's popup colours.
void ExecPopupAtElement(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                        const std::function<void(int)>& onChoice) {
    // The page's parent is required even when a surface supplies the coordinates.
    if (!menu || !page || !element || !page->Parent()) return;
    const skin::Rect r = element->main.rect;
    const QWidget* origin = page->Surface() ? page->Surface() : page->Parent();
    menu->setMinimumWidth(r.Width());
    menu->setStyleSheet(skin::PopupMenuStyleSheet({}));
    // exec blocks until the menu closes and returns null when it is dismissed, so onChoice is then
    // not called. An element with left 10 and bottom 40 opens the menu at (11, 40) in the origin
    // widget.
    QAction* chosen = menu->exec(origin->mapToGlobal(QPoint(r.left + 1, r.bottom)));
    if (chosen && onChoice) onChoice(chosen->data().toInt());
}

// Only X11 windows can take a keyboard grab.
bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

KeyFunctionEditor::KeyFunctionEditor(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    RegisterMode(kEditorHotKey, MakeHotKeyPage);
    RegisterMode(kEditorMouseRepeat, MakeMouseRepeatPage);
    RegisterMode(kEditorKeyRepeat, MakeKeyRepeatPage);
    RegisterMode(kEditorSelectMacro, MakeSelectMacroPage);
    RegisterMode(kEditorSmartKey, MakeSmartKeyPage);
    // The signal covers the whole application, so focus moving to another of its windows also ends
    // the capture.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCapture(); });
}

KeyFunctionEditor::~KeyFunctionEditor() {
    StopCapture();
}

// Registering a mode again replaces its factory, including the ones set in the constructor.
void KeyFunctionEditor::RegisterMode(int mode, KeyEditorPageFactory factory) {
    factories_[mode] = std::move(factory);
}

int KeyFunctionEditor::ShowKeyFunctionEditor(const Request& request,
                                             macros::KeyFunctionRecord& record,
                                             std::uint8_t* smartKey) {
    const auto factory = factories_.find(request.mode);
    // An unknown mode, or a call while the editor is already showing, returns 2 and leaves the
    // caller's record alone. The second check protects the context and page that the open session
    // is using.
    if (factory == factories_.end() || isVisible()) return 2;
    context_ = KeyEditorContext{};
    context_.window = this;
    context_.fontFamily = fontFamily_;
    context_.store = store_;
    context_.plainKeyTexts = request.plainKeyTexts;
    context_.showPopup = popup_ ? popup_ : EditorPopup(ExecPopupAtElement);
    context_.current = record;
    // Without a smart-key pointer the page starts from 0 and the result is not written back.
    context_.smartKey = smartKey ? *smartKey : 0;

    modePage_ = factory->second();
    int result = 2;
    if (modePage_ && modePage_->CanOpen(context_)) {
        result = skin::RunSkinDialog(
            *this, skin_, request.skinsFolder, request.skinFile, request.over,
            [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); },
            [this](skin::SkinPage& page) {
                // The page exists only from this callback on, and mode pages dereference the
                // pointer in Open, so it must be set first.
                context_.page = &page;
                const auto bold = skin::kBold;
                page.SetElementCaption("Caption Title", LangText(modePage_->TitleRow()), -1, 20,
                                       kAccent, bold, true, false, false);
                page.SetElementCaption("BUTTON_OK", LangText(kOkRow), 0, 10, kWhite, bold, false,
                                       false, false);
                page.SetElementCaption("BUTTON_CANCEL", LangText(kCancelRow), 0, 10, kWhite, bold,
                                       false, false, false);
                modePage_->Open(context_);
                page.Present(true);
                return true;
            });
    }
    // Stops the capture even if the dialog ended without passing through done, and does so while
    // the key edit still exists.
    StopCapture();
    // 1 is QDialog::Accepted. With any other result the edits made in the context are dropped.
    if (result == 1) {
        record = context_.current;
        if (smartKey) *smartKey = context_.smartKey;
    }
    // The mode page goes first, while the skin page its controls were placed on is still there.
    // Deleting a focused key edit can trigger UpdateCapture, which by then finds no mode page and
    // just stops the capture. The context is cleared last because it points into both.
    modePage_.reset();
    skin_.reset();
    context_ = KeyEditorContext{};
    return result;
}

void KeyFunctionEditor::SkinClick(skin::SkinButton* element) {
    if (element == nullptr || !modePage_) return;
    const std::string_view name = element->name;
    if (name == "BUTTON_OK") {
        // A failed Commit still closes the window, but as cancelled, so a half-built record does
        // not reach the caller.
        done(modePage_->Commit(context_) ? QDialog::Accepted : QDialog::Rejected);
    } else if (name == "BUTTON_CANCEL" || name == "BUTTON_EXIT") {
        done(QDialog::Rejected);
    } else {
        modePage_->Click(context_, *element);
    }
}

void KeyFunctionEditor::done(int result) {
    // QDialog sends Escape through done as well, so the keyboard is released before the window
    // closes on that path too.
    StopCapture();
    QDialog::done(result);
}

bool KeyFunctionEditor::event(QEvent* event) {
    // The base class handles the event first, so UpdateCapture judges the window afterwards.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
        event->type() == QEvent::Hide)
        UpdateCapture();
    return handled;
}

bool KeyFunctionEditor::Capturing() const {
    return capture_ && capture_->Active();
}

// Decides afresh from the present state, so it can be called at any time and repeatedly. Capture
// needs a key edit that is visible and focused in a visible, active window on X11; on other
// platforms it does not start.
void KeyFunctionEditor::UpdateCapture() {
    KeyEdit* edit = modePage_ ? modePage_->KeyEditControl() : nullptr;
    const bool wanted =
        edit && isVisible() && isActiveWindow() && edit->isVisible() && edit->hasFocus() && OnX11();
    if (!wanted) {
        StopCapture();
        return;
    }
    // Several triggers can arrive for one change, and a running capture must not be started again.
    if (Capturing()) return;
    // The capture object is built on first need and kept for later sessions, which only start and
    // stop it.
    if (!capture_) {
        capture_ =
            std::make_unique<KeyCapture>([this](const CapturedKey& key) { KeyCaptured(key); });
        // A negative descriptor gives nothing to watch, so no notifier is made.
        if (capture_->FileDescriptor() >= 0) {
            captureNotifier_ = std::make_unique<QSocketNotifier>(capture_->FileDescriptor(),
                                                                 QSocketNotifier::Read);
            // The notifier lets the event loop call Pump when the descriptor has data, without a
            // thread or polling.
            connect(captureNotifier_.get(), &QSocketNotifier::activated, this, [this] {
                if (capture_) capture_->Pump();
            });
        }
    }
    capture_->Start(winId());
}

void KeyFunctionEditor::StopCapture() {
    if (capture_) capture_->Stop();
}

void KeyFunctionEditor::KeyCaptured(const CapturedKey& key) {
    // Pressing, holding and releasing one key therefore stores it once. Pressing another key
    // afterwards replaces it.
    if (!key.press || key.autoRepeat || key.keyCode == 0) return;
    KeyEdit* edit = modePage_ ? modePage_->KeyEditControl() : nullptr;
    // Focus is checked again because a key may be delivered after the edit has lost it.
    if (edit && edit->hasFocus()) edit->SetKeyItem(macros::MacroItem::KeyPress(key.keyCode));
}

}  // namespace vt
