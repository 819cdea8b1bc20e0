#pragma once
// MacroManagerHost: the program's macro store (`macro.ryn` in the config folder) and the macro
// manager window on it. It opens the manager for a key's "Macro" function or without a key from
// the keyboard page, lends the store to the keyboard for synchronising profiles, and learns the
// macros of an imported profile.

#include <QString>
#include <memory>

#include "app/key_function_catalogue.h"
#include "macros/macro_store.h"

namespace vt {

class MacroManagerWindow;
class MainWindow;

class MacroManagerHost {
  public:
    MacroManagerHost(MainWindow& window, const std::string& configFolder,
                     const std::string& skinsFolder);
    ~MacroManagerHost();
    MacroManagerHost(const MacroManagerHost&) = delete;
    MacroManagerHost& operator=(const MacroManagerHost&) = delete;

    // The editor of the macro modes for the key-function menu; false for the other modes.
    bool RunEditor(const KeyEditorRequest& request, macros::KeyFunctionRecord& record);
    // The manager without a key.
    void OpenWithoutKey();
    // A key function of an imported profile: a macro the store lacks is added to it.
    void AdoptImportedMacro(macros::KeyFunctionRecord* record);

    macros::MacroStore& Store() { return store_; }
    MacroManagerWindow& Window() { return *managerWindow_; }

  private:
    int Run(macros::KeyFunctionRecord& record, bool withKey);

    MainWindow& window_;
    QString skinsFolder_;
    macros::MacroStore store_;
    std::unique_ptr<MacroManagerWindow> managerWindow_;
};

}  // namespace vt
