/*
 * Answers the main window's requests to edit a key function. Run passes the two macro manager
 * modes to the MacroManagerHost and shows every other mode in the editor owned here. Both sides
 * use the one macro store held by the macro manager host. The window and that host are held by
 * reference, so both must outlive this object.
 */
#include "app/key_editor_host.h"

#include <QFont>
#include <QPointer>

#include "app/macro_manager_host.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/keyboard/keyboard_device.h"
#include "device/registry/device_registry.h"
#include "macros/macro_store.h"
#include "ui/key_editor/key_function_editor.h"

namespace vt {

namespace {

// A device whose light-sync kind mask is this names its keys plainly in the playback texts.
constexpr int kPlainKeyTextsKind = 2;

}  // namespace

KeyEditorHost::KeyEditorHost(MainWindow& window, const ProgramFolders& folders,
                             MacroManagerHost& macros)
    : window_(window),
      folders_(folders),
      macros_(macros),
      editor_(std::make_unique<KeyFunctionEditor>(&window)) {
    // Loaded first, so the keyboard code and the editor are handed a store that is already filled.
    Store().LoadStore();
    KeyboardDevice::SetMacroStore(&Store());
    editor_->SetMacroStore(&Store());
    editor_->SetPopup([this](QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                             std::function<void(int)> onChoice) {
        window_.ShowSkinPopup(menu, page, element, onChoice, false);
    });
    window_.runKeyEditor = [this](const KeyEditorRequest& request,
                                  macros::KeyFunctionRecord& record, std::uint8_t* smartKey) {
        return Run(request, record, smartKey);
    };
}

KeyEditorHost::~KeyEditorHost() {
    // The callback captures this object, so the window must not be able to call it any longer.
    window_.runKeyEditor = nullptr;
}

macros::MacroStore& KeyEditorHost::Store() {
    return macros_.Store();
}

bool KeyEditorHost::Run(const KeyEditorRequest& request, macros::KeyFunctionRecord& record,
                        std::uint8_t* smartKey) {
    if (request.mode == KeyEditorMode::MacroManager ||
        request.mode == KeyEditorMode::MacroManagerNoKey)
        return macros_.RunEditor(request, record);
    KeyFunctionEditor::Request editorRequest;
    editorRequest.skinsFolder = QString::fromStdString(folders_.skins);
    editorRequest.skinFile = request.skinFile;
    editorRequest.mode = static_cast<int>(request.mode);
    editorRequest.over = window_.geometry();
    DeviceRegistry* registry = window_.Registry();
    // Without a registry or a current device the editor still runs, with the ordinary key texts
    // and no lease.
    Device* device = registry ? registry->CurrentDevice() : nullptr;
    editorRequest.plainKeyTexts =
        device && device->Descriptor().lightSyncKindMask == kPlainKeyTextsKind;
    editor_->SetFontFamily(window_.font().family());
    // The record is the key's in the profile the editor opened on; the device waits for it.
    std::unique_ptr<EditSessions::Lease> lease;
    // The lease lasts until this function returns, which covers the whole time the editor is up.
    // Its callback rejects a visible editor, so the request then ends as not confirmed.
    if (device)
        lease = registry->Sessions().Open(EditTarget::On(*device),
                                          [editor = QPointer<KeyFunctionEditor>(editor_.get())] {
                                              if (editor && editor->isVisible()) editor->reject();
                                          });
    return editor_->ShowKeyFunctionEditor(editorRequest, record, smartKey) == 1;
}

}  // namespace vt
