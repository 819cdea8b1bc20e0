#include "app/macro_manager_host.h"

#include <filesystem>

#include "app/main_window.h"
#include "device/keyboard/keyboard_device.h"
#include "macros/macro_sync.h"
#include "ui/macro_manager/macro_manager_window.h"

namespace vt {

MacroManagerHost::MacroManagerHost(MainWindow& window, const std::string& configFolder,
                                   const std::string& skinsFolder)
    : window_(window),
      skinsFolder_(QString::fromStdString(skinsFolder)),
      store_(std::filesystem::path(configFolder) / "macro.ryn"),
      managerWindow_(std::make_unique<MacroManagerWindow>(store_, &window)) {
    KeyboardDevice::SetMacroStore(&store_);
}

MacroManagerHost::~MacroManagerHost() {
    if (KeyboardDevice::MacroStoreInUse() == &store_) KeyboardDevice::SetMacroStore(nullptr);
}

bool MacroManagerHost::RunEditor(const KeyEditorRequest& request,
                                 macros::KeyFunctionRecord& record) {
    if (request.mode != KeyEditorMode::MacroManager &&
        request.mode != KeyEditorMode::MacroManagerNoKey)
        return false;
    const bool withKey = request.mode == KeyEditorMode::MacroManager;
    return managerWindow_->Run(skinsFolder_, record, withKey, window_.frameGeometry()) == 1;
}

void MacroManagerHost::OpenWithoutKey() {
    macros::KeyFunctionRecord scratch = macros::DefaultRecord();
    managerWindow_->Run(skinsFolder_, scratch, false, window_.frameGeometry());
}

void MacroManagerHost::AdoptImportedMacro(macros::KeyFunctionRecord* record) {
    if (record != nullptr && record->block.Kind() == macros::FunctionKind::Macro &&
        record->block.itemCount != 0)
        macros::EnsureStoreHasMacro(store_, *record);
}

}  // namespace vt
