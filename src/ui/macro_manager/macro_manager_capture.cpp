// Recording in the macro manager: starting and stopping, and the input it captures. The keyboard
// is grabbed (on a connection of its own) while the application is active and a recording runs,
// so keys reach nothing but the recorder; mouse buttons come from this window's own events and
// count only away from its controls. Both carry the server's time stamps, from which the
// recorder takes the delays.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QSocketNotifier>

#include "platform/key_capture/key_capture.h"
#include "platform/key_names.h"
#include "ui/lang/lang_text.h"
#include "ui/macro_manager/event_list_view.h"
#include "ui/macro_manager/macro_manager_elements.h"
#include "ui/macro_manager/macro_manager_window.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;

std::uint8_t ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return macros::kMouseLeft;
        case Qt::RightButton:
            return macros::kMouseRight;
        case Qt::MiddleButton:
            return macros::kMouseMiddle;
        case Qt::BackButton:
            return macros::kMouseBackward;
        case Qt::ForwardButton:
            return macros::kMouseForward;
        default:
            return 0;
    }
}

// Whether a control of `page` lies at the global point: where the pointer is now, not where
// the page last saw it (it learns that the pointer left only later when it went onto another
// widget).
bool ControlAt(const skin::SkinPage* page, QPoint global) {
    if (page == nullptr || page->Surface() == nullptr || !page->Surface()->isVisible())
        return false;
    const QPoint p = page->Surface()->mapFromGlobal(global);
    for (const auto& e : page->Elements())
        if (e->visible && e->IsActive() && e->HitTest(p.x(), p.y(), e->main.rect)) return true;
    return false;
}

}  // namespace

void MacroManagerWindow::StartRecording(int insertPos, bool fromInsertPage) {
    if (store_.Selection() < 0 || recorder_.Recording()) return;
    CloseDelayEditor(true);
    insertRecording_ = fromInsertPage;
    if (fromInsertPage && !snapshot_) {
        // the insert records with the insert page's settings; cancel returns to this state
        macros::KeyFunctionRecord& current = store_.Current();
        snapshot_ =
            Snapshot{current, eventView_->TopRow(), events_.FirstSelected(), events_.Count()};
        insertSettings_.name = current.name;
        current.name = insertSettings_.name;
        current.settings = insertSettings_.settings;
    }
    if (!fromInsertPage) {
        skin_->SetElementChecked(kStartRecord, true);
        skin_->SetElementCaption(kStartRecord, LangText(207), 0, 10, kWhite, skin::kBold, false,
                                 false, false);
    } else {
        insertSkin_->SetElementCaption(kStartRecord, LangText(207), 0, 10, kWhite, skin::kBold,
                                       false, false, false);
    }
    if (insertPos < 0) {
        store_.Current().block = macros::DefaultRecord().block;
        events_.Clear();
        eventView_->Reload();
    }
    if (store_.Current().Name().empty()) store_.GiveDefaultNames(false);
    recorder_.Start(insertPos, macros::RecordSettings::From(store_.Current().settings));
    SetCapture(true);
    UpdateEnables();
}

void MacroManagerWindow::StopRecording(bool keep) {
    if (!recorder_.Recording()) return;
    recorder_.Stop();
    SetCapture(false);
    QString startText = LangText(206);
    if (insertRecording_) {
        insertSkin_->SetElementCaption(kStartRecord, startText, 0, 10, kWhite, skin::kBold, false,
                                       false, false);
    } else {
        skin_->SetElementChecked(kStartRecord, false);
        skin_->SetElementCaption(kStartRecord, startText, 0, 10, kWhite, skin::kBold, false, false,
                                 false);
    }
    if (!keep) return;
    const int top = eventView_->TopRow();
    const int selected = events_.LastSelected();
    // a whole-macro recording that captured nothing leaves the stored macro as it was
    if (events_.Count() > 0) Commit();
    store_.SelectMacro(store_.Selection());
    eventView_->SetTopRow(top);
    events_.SelectOnly(selected);
    eventView_->Reload();
    UpdateEnables();
}

void MacroManagerWindow::SetCapture(bool on) {
    if (on == capture_) return;
    capture_ = on;
    recorder_.ResetClocks();
    GrabKeys(on && QApplication::applicationState() == Qt::ApplicationActive);
}

void MacroManagerWindow::GrabKeys(bool on) {
    if (!on) {
        if (keyCapture_) keyCapture_->Stop();
        return;
    }
    if (!keyCapture_) {
        keyCapture_ = std::make_unique<KeyCapture>([this](const CapturedKey& key) {
            RecordResult(recorder_.OnKey({key.keyCode, KeyNameFromCode(key.keyCode).name, key.press,
                                          key.autoRepeat, key.time}));
        });
        if (keyCapture_->FileDescriptor() >= 0) {
            auto* notifier =
                new QSocketNotifier(keyCapture_->FileDescriptor(), QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this] {
                if (keyCapture_) keyCapture_->Pump();
            });
        }
    }
    keyCapture_->Start(winId());
}

void MacroManagerWindow::RecordResult(macros::MacroRecorder::Result result) {
    if (result == macros::MacroRecorder::Result::Ignored) return;
    eventView_->Reload();
    if (recorder_.InsertPos() < 0)
        eventView_->ShowRow(events_.Count() - 1, false);
    else
        eventView_->ShowRow(recorder_.InsertPos() - 1, true);
    if (result == macros::MacroRecorder::Result::Full) StopRecording();
    UpdateEnables();
}

bool MacroManagerWindow::CaptureEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ApplicationStateChange:
            // the grab is only held while the application is active; clocks restart either way
            recorder_.ResetClocks();
            GrabKeys(QApplication::applicationState() == Qt::ApplicationActive);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            // keys are the recorder's (through the grab): none reaches the window's controls
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr || widget->window() != this) return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // a click on a control of the window is not part of the macro
            const QPoint at = mouse->globalPosition().toPoint();
            const bool onInsertPage =
                insertShown_ && insertHolder_ &&
                insertHolder_->rect().contains(insertHolder_->mapFromGlobal(at));
            const bool onControl = ControlAt(onInsertPage ? insertSkin_.get() : skin_.get(), at);
            const bool recordable = isActiveWindow() && !onControl;
            RecordResult(recorder_.OnButton(
                {ButtonOf(mouse->button()), event->type() != QEvent::MouseButtonRelease,
                 static_cast<std::uint32_t>(mouse->timestamp()), recordable}));
            return false;
        }
        default:
            return false;
    }
}

}  // namespace vt
