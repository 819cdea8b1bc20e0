#pragma once
// The mode pages of the editor's small modes: hot key (0), mouse-button repeat (1), keyboard-key
// repeat (2), choosing a stored macro (5) and the smart-key delay (6).

#include <memory>

#include "ui/key_editor/key_editor_mode_page.h"

namespace vt {

std::unique_ptr<KeyEditorModePage> MakeHotKeyPage();
std::unique_ptr<KeyEditorModePage> MakeMouseRepeatPage();
std::unique_ptr<KeyEditorModePage> MakeKeyRepeatPage();
std::unique_ptr<KeyEditorModePage> MakeSelectMacroPage();
std::unique_ptr<KeyEditorModePage> MakeSmartKeyPage();

}  // namespace vt
