#pragma once
// The key-function editor as the program runs it: the macro store (config/macro.ryn, loaded at
// start-up and handed to the keyboard, whose macro synchronisation uses it) and the editor
// window, which becomes the main window's editor of the parameterised key functions.

#include <memory>

#include "app/key_function_catalogue.h"
#include "app/program_folders.h"

namespace vt {

namespace macros {
class MacroStore;
}

class KeyFunctionEditor;
class MainWindow;

class KeyEditorHost {
  public:
    KeyEditorHost(MainWindow& window, const ProgramFolders& folders);
    ~KeyEditorHost();
    KeyEditorHost(const KeyEditorHost&) = delete;
    KeyEditorHost& operator=(const KeyEditorHost&) = delete;

    macros::MacroStore& Store() { return *store_; }
    KeyFunctionEditor& Editor() { return *editor_; }

  private:
    bool Run(const KeyEditorRequest& request, macros::KeyFunctionRecord& record,
             std::uint8_t* smartKey);

    MainWindow& window_;
    ProgramFolders folders_;
    std::unique_ptr<macros::MacroStore> store_;
    std::unique_ptr<KeyFunctionEditor> editor_;
};

}  // namespace vt
