#pragma once
// One mode of the key-function editor: what its skin page holds, how the record loads into its
// controls and how the block is built on OK. The editor window owns the skin page, the title, the
// OK and cancel buttons and the keyboard capture; a mode page does the rest. Pages for further
// modes (the macro manager) plug in through KeyFunctionEditor::RegisterMode.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "macros/key_function_record.h"
#include "skin/skin_page.h"

class QMenu;
class QWidget;

namespace vt {

namespace macros {
class MacroStore;
}

class KeyEdit;

// Shows `menu` at the element; the chosen item's data goes to onChoice (nothing when none).
using EditorPopup = std::function<void(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                                       std::function<void(int)>)>;

// What the window hands its mode page while it is open.
struct KeyEditorContext {
    QWidget* window = nullptr;  // owner of the page's controls
    skin::SkinPage* page = nullptr;
    QString fontFamily;
    macros::MacroStore* store = nullptr;  // null: no macros to choose from
    // The current device says "key" where others say "macro key" (the rows 199..201 then).
    bool plainKeyTexts = false;
    EditorPopup showPopup;
    // The record being edited and the smart-key value; copied back to the caller on OK only.
    macros::KeyFunctionRecord current{};
    std::uint8_t smartKey = 0;
};

class KeyEditorModePage {
  public:
    virtual ~KeyEditorModePage() = default;

    // The language row of the window's title.
    virtual int TitleRow() const = 0;
    // False when the window is not to be shown at all (it returns cancelled at once).
    virtual bool CanOpen(KeyEditorContext&) { return true; }
    // Captions, element kinds and controls on the freshly built page, then the controls loaded
    // from context.current and context.smartKey.
    virtual void Open(KeyEditorContext& context) = 0;
    // A click on an element the window does not handle itself (anything but OK and cancel).
    virtual void Click(KeyEditorContext&, skin::SkinButton&) {}
    // OK: builds the result into context.current / context.smartKey. False when it cannot be
    // built; the window then closes as cancelled.
    virtual bool Commit(KeyEditorContext& context) = 0;
    // The key edit the keyboard capture fills, when the mode has one.
    virtual KeyEdit* KeyEditControl() const { return nullptr; }
};

using KeyEditorPageFactory = std::function<std::unique_ptr<KeyEditorModePage>()>;

}  // namespace vt
