// The key-function menu of the main window.

#include <QMenu>

#include "app/key_function_catalogue.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/profiles/profile_records.h"
#include "device/registry/device_registry.h"

namespace vt {

// Builds the key-function menu on first use, refreshes it on each call and shows it at the clicked
// element. The chosen entry's tag indexes the catalogue, and that entry's name goes to the free
// function vt::ChooseKeyFunction with the key's assignment and smart-key data.
void MainWindow::ChooseKeyFunction(int key, skin::SkinPage* page, skin::SkinButton* element) {
    if (!keyFunctionMenu_) keyFunctionMenu_ = BuildKeyFunctionMenu(this);
    RefreshKeyFunctionMenu(keyFunctionMenu_);
    ShowSkinPopupPrepared(
        keyFunctionMenu_, page, element,
        [this, key](int tag) {
            const auto catalogue = KeyFunctionCatalogue();
            // Tags outside the catalogue are dropped before one is used as an index.
            if (tag < 0 || static_cast<std::size_t>(tag) >= catalogue.size()) return;
            // The menu pumps messages: the device is looked up again.
            Device* device = registry_ ? registry_->CurrentDevice() : nullptr;
            if (device == nullptr) return;
            vt::ChooseKeyFunction(catalogue[static_cast<std::size_t>(tag)].name,
                                  device->GetAssignment(key, -1), device->GetSmartKeyData(key),
                                  runKeyEditor);
        },
        false);
}

}  // namespace vt
