#pragma once
// The catalogue of key functions (its items in device/keyboard/key_catalogue.h) as the window
// uses it: the key-function menu's tree of items, each leaf with its template block
// (device/keyboard/key_templates, which also names blocks read from profiles), and applying a
// chosen item to a key's assignment.

#include <QString>
#include <functional>
#include <span>
#include <string_view>

#include "device/keyboard/key_catalogue.h"
#include "macros/key_function_record.h"

class QMenu;
class QWidget;

namespace vt {

// The editor windows of the functions that take parameters.
enum class KeyEditorMode {
    HotKey = 0,
    MouseRepeat = 1,
    KeyRepeat = 2,
    MacroManager = 3,
    MacroManagerNoKey = 4,
    SelectMacro = 5,
    SmartKey = 6,
};
struct KeyEditorRequest {
    QString skinFile;
    KeyEditorMode mode;
};
// Runs the editor on a scratch record; true when the user confirmed it.
using KeyEditorRunner = std::function<bool(const KeyEditorRequest&, macros::KeyFunctionRecord&,
                                           std::uint8_t* smartKeyData)>;

// Applies item `name` to `assignment` (null: no key, only the editor runs). Plain functions are
// copied; the parameterised ones go through `runEditor` on a scratch copy that replaces the
// assignment only when confirmed. False when nothing was assigned.
bool ChooseKeyFunction(std::string_view name, macros::KeyFunctionRecord* assignment,
                       std::uint8_t* smartKeyData, const KeyEditorRunner& runEditor);

// The menu "keyFunctionMenu": an action per item named after it, leaves carrying their index
// in the catalogue as data. Captions follow the current language (RefreshKeyFunctionMenu).
QMenu* BuildKeyFunctionMenu(QWidget* parent);
void RefreshKeyFunctionMenu(QMenu* menu);

}  // namespace vt
