/*
 * Shows one key by name and can be filled only through SetKeyItem, since typing and the context
 * menu are blocked. Focus changes are passed to the base class and then announced by a signal.
 */
#include "ui/key_editor/key_edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/key_names.h"

namespace vt {

KeyEdit::KeyEdit(QWidget* parent) : skin::CenterEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void KeyEdit::SetKeyItem(macros::MacroItem item) {
    // Only keyboard and consumer keys name a key; delays, mouse buttons and device functions do
    // not.
    using macros::ItemSource;
    const bool isKey = !item.IsDelay() && (item.Source() == ItemSource::Keyboard ||
                                           item.Source() == ItemSource::Consumer);
    // Code 0 stands for no key and skips the name lookup.
    const std::uint16_t keyCode = isKey ? item.KeyCode() : 0;
    const std::string name = keyCode != 0 ? KeyNameFromCode(keyCode).name : std::string();
    // The item is rebuilt from the code, so a release is kept as a press. Without a name both item
    // and text are emptied, so they agree.
    item_ = name.empty() ? macros::MacroItem{} : macros::MacroItem::KeyPress(keyCode);
    setText(QString::fromStdString(name));
}

void KeyEdit::keyPressEvent(QKeyEvent* event) {
    // An ignored key would travel on to the parent dialog, where Escape closes it.
    event->accept();
}

void KeyEdit::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void KeyEdit::focusInEvent(QFocusEvent* event) {
    skin::CenterEdit::focusInEvent(event);
    emit focusChanged();
}

void KeyEdit::focusOutEvent(QFocusEvent* event) {
    skin::CenterEdit::focusOutEvent(event);
    emit focusChanged();
}

void KeyEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace vt
