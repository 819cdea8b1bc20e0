#include "app/key_editor_host.h"

#include <QFont>

#include "app/main_window.h"
#include "device/device.h"
#include "device/keyboard/keyboard_device.h"
#include "device/registry/device_registry.h"
#include "macros/macro_store.h"
#include "ui/key_editor/key_function_editor.h"

namespace vt {

namespace {

constexpr const char* kStoreFile = "macro.ryn";
// A device whose light-sync kind mask is this names its keys plainly in the playback texts.
constexpr int kPlainKeyTextsKind = 2;

}  // namespace

KeyEditorHost::KeyEditorHost(MainWindow& window, const ProgramFolders& folders)
    : window_(window),
      folders_(folders),
      store_(
          std::make_unique<macros::MacroStore>(std::filesystem::path(folders.config) / kStoreFile)),
      editor_(std::make_unique<KeyFunctionEditor>(&window)) {
    store_->LoadStore();
    KeyboardDevice::SetMacroStore(store_.get());
    editor_->SetMacroStore(store_.get());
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
    window_.runKeyEditor = nullptr;
    if (KeyboardDevice::MacroStoreInUse() == store_.get()) KeyboardDevice::SetMacroStore(nullptr);
}

bool KeyEditorHost::Run(const KeyEditorRequest& request, macros::KeyFunctionRecord& record,
                        std::uint8_t* smartKey) {
    KeyFunctionEditor::Request editorRequest;
    editorRequest.skinsFolder = QString::fromStdString(folders_.skins);
    editorRequest.skinFile = request.skinFile;
    editorRequest.mode = static_cast<int>(request.mode);
    editorRequest.over = window_.geometry();
    const DeviceRegistry* registry = window_.Registry();
    const Device* device = registry ? registry->CurrentDevice() : nullptr;
    editorRequest.plainKeyTexts =
        device && device->Descriptor().lightSyncKindMask == kPlainKeyTextsKind;
    editor_->SetFontFamily(window_.font().family());
    return editor_->ShowKeyFunctionEditor(editorRequest, record, smartKey) == 1;
}

}  // namespace vt
