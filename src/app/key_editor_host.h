#pragma once
// The key-function editor as the program runs it: it loads the macro store of the macro manager
// (config/macro.ryn) at start-up and hands it to the keyboard, whose macro synchronisation uses
// it, and its window becomes the main window's editor of the parameterised key functions; the
// macro modes go to the macro manager.

#include <memory>

#include "app/key_function_catalogue.h"
#include "platform/program_folders.h"

namespace vt {

namespace macros {
class MacroStore;
}

class KeyFunctionEditor;
class MacroManagerHost;
class MainWindow;

class KeyEditorHost {
  public:
    KeyEditorHost(MainWindow& window, const ProgramFolders& folders, MacroManagerHost& macros);
    ~KeyEditorHost();
    KeyEditorHost(const KeyEditorHost&) = delete;
    KeyEditorHost& operator=(const KeyEditorHost&) = delete;

    macros::MacroStore& Store();
    KeyFunctionEditor& Editor() { return *editor_; }

  private:
    bool Run(const KeyEditorRequest& request, macros::KeyFunctionRecord& record,
             std::uint8_t* smartKey);

    MainWindow& window_;
    ProgramFolders folders_;
    MacroManagerHost& macros_;
    std::unique_ptr<KeyFunctionEditor> editor_;
};

}  // namespace vt
