#pragma once
// KeyEdit: the edit that shows a captured key. It takes no typing: while it has the focus every
// key is swallowed, and the editor's keyboard capture puts the first press of a key into it (its
// name shown, its press item kept). Its context menu is suppressed.

#include <QString>

#include "macros/macro_item.h"
#include "skin/center_edit.h"

namespace vt {

class KeyEdit : public skin::CenterEdit {
    Q_OBJECT
  public:
    explicit KeyEdit(QWidget* parent = nullptr);

    // The key of a press or release item; the edit shows its name and keeps its press item, or
    // shows nothing and keeps no key when the item is no key or the key has no name.
    void SetKeyItem(macros::MacroItem item);
    // The press item of the shown key (code 0 when none).
    macros::MacroItem KeyItem() const { return item_; }

  signals:
    void focusChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    macros::MacroItem item_{};
};

}  // namespace vt
