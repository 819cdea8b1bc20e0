/*
 * Keeps the macro store and the one manager window that edits it, and lends the store to the
 * keyboard devices through a static pointer for as long as this object lives. Both ways of opening
 * the manager end in Run, which holds an edit session on the current device while the window is up
 * and rereads the store unless the result is 1.
 */
#include "app/macro_manager_host.h"

#include <QPointer>
#include <filesystem>

#include "app/main_window.h"
#include "device/keyboard/keyboard_device.h"
#include "device/registry/device_registry.h"
#include "macros/macro_sync.h"
#include "ui/macro_manager/macro_manager_window.h"

namespace vt {

// The window is built on store_, so store_ must stay declared before managerWindow_: members are
// built in declaration order and destroyed in reverse.
MacroManagerHost::MacroManagerHost(MainWindow& window, const std::string& configFolder,
                                   const std::string& skinsFolder)
    : window_(window),
      skinsFolder_(QString::fromStdString(skinsFolder)),
      store_(std::filesystem::path(configFolder) / "macro.ryn"),
      managerWindow_(std::make_unique<MacroManagerWindow>(store_, &window)) {
    KeyboardDevice::SetMacroStore(&store_);
}

// Withdraws the pointer only if it is still this store, so a store installed later by another host
// stays in use.
MacroManagerHost::~MacroManagerHost() {
    if (KeyboardDevice::MacroStoreInUse() == &store_) KeyboardDevice::SetMacroStore(nullptr);
}

bool MacroManagerHost::RunEditor(const KeyEditorRequest& request,
                                 macros::KeyFunctionRecord& record) {
    if (request.mode != KeyEditorMode::MacroManager &&
        request.mode != KeyEditorMode::MacroManagerNoKey)
        return false;
    return Run(record, request.mode == KeyEditorMode::MacroManager) == 1;
}

// The manager needs a record to work on, so it gets a default one that is dropped afterwards.
void MacroManagerHost::OpenWithoutKey() {
    macros::KeyFunctionRecord scratch = macros::DefaultRecord();
    Run(scratch, false);
}

int MacroManagerHost::Run(macros::KeyFunctionRecord& record, bool withKey) {
    DeviceRegistry* registry = window_.Registry();
    Device* device = registry ? registry->CurrentDevice() : nullptr;
    std::unique_ptr<EditSessions::Lease> lease;
    // The callback may fire after the window is gone, hence the QPointer; it cancels only a
    // visible window.
    if (device)
        lease = registry->Sessions().Open(
            EditTarget::On(*device), [window = QPointer<MacroManagerWindow>(managerWindow_.get())] {
                if (window && window->isVisible()) window->Cancel();
            });
    const int result = managerWindow_->Run(skinsFolder_, record, withKey, window_.frameGeometry());
    // What was cancelled must not reach the library through a later save of the store.
    if (result != 1) store_.LoadStore();
    return result;
}

// Null, a function of another kind and a macro without items are ignored.
void MacroManagerHost::AdoptImportedMacro(macros::KeyFunctionRecord* record) {
    if (record != nullptr && record->block.Kind() == macros::FunctionKind::Macro &&
        record->block.itemCount != 0)
        macros::EnsureStoreHasMacro(store_, *record);
}

}  // namespace vt
