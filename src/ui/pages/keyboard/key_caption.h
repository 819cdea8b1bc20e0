#pragma once
// The texts the keyboard page's key buttons show for a key's assignment.

#include <QString>

#include "device/bound_app_path.h"
#include "macros/key_function_record.h"

namespace vt {

// Editor modes whose captions a key button can show.
enum class CaptionMode { HotKey = 0, MouseRepeat = 1, KeyRepeat = 2, Macro = 5 };

// What a record looks like in the editor of `mode`: the macro's name; the repeated mouse
// button's name; the repeated key's name; or the hot key's modifiers ("CTRL", "SHIFT", "ALT",
// "WIN", none with "None" chosen) and key name, joined with "+".
QString ComposeCaption(CaptionMode mode, const macros::KeyFunctionRecord& record);

// A key button's text: the editor caption for hot keys, repeats and macros; the file name of the
// key's launch path for "Assign a launch" (the function's name while no path is set); otherwise
// the name of the function.
QString KeyAssignmentCaption(const macros::KeyFunctionRecord& record, const BoundAppPath* launch);

// The file name at the end of a path with either kind of separator.
QString LaunchFileName(const BoundAppPath& path);

}  // namespace vt
