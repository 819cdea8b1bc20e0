#pragma once
// What the small mode pages share: how texts and controls sit on their elements.

#include <QString>
#include <memory>
#include <string_view>

#include "ui/key_editor/key_editor_mode_page.h"

class QWidget;

namespace vt::key_editor {

inline constexpr skin::Colour kWhite = 0xFFFFFF;

// A label's text (takes no clicks).
void SetLabel(skin::SkinPage& page, std::string_view name, const QString& text, int alignment = -1);
// The text of a button or drop-down element.
void SetButtonCaption(skin::SkinPage& page, std::string_view name, const QString& text);
// Places `control` (created with the window as parent) over the element, names it after the
// element and shows it.
void PlaceOn(const KeyEditorContext& context, std::string_view element, QWidget* control,
             bool focus = false);

}  // namespace vt::key_editor
